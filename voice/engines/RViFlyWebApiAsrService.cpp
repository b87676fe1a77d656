#include "voice/engines/RViFlyWebApiAsrService.h"

#include "base/net/TlsTrust.h"
#include "base/prefs/LanguageManger.h"
#include "base/storage/ServiceSettings.h"
#include "base/util/AppLog.h"
#include "base/util/DateTimeText.h"
#include "base/util/LogExcerpt.h"
#include "base/util/SharedInstance.h"
#include "voice/capture/RVAudioObjectManager.h"
#include "voice/engines/AudioAsrSuperServiceDelegate.h"
#include "voice/engines/IflyDictationRequest.h"
#include "voice/engines/IflyDictationResult.h"
#include "voice/panels/RVSpeechViewShow.h"

#include <QNetworkRequest>
#include <QWebSocket>

namespace
{

constexpr int FirstTickMs = 100;
constexpr int TickMs = 1000;
const QString SocketSettingsGroup = QStringLiteral("iflytek");
const ServiceSocketPress::Wording SocketWording { "The dictation service", "iFlytek dictation",
    "ended the connection early", "the service keeps closing the connection early" };

} // namespace

RViFlyWebApiAsrService &RViFlyWebApiAsrService::sharedRViFlyWebApiAsrService()
{
    return SharedInstance<RViFlyWebApiAsrService>::get();
}

RViFlyWebApiAsrService::RViFlyWebApiAsrService(const Collaborators &collaborators, RVAudioObjectManager &recorder,
    const ServiceSettings &settings, Scheduler &scheduler)
    : AudioAsrSuperService(collaborators)
    , m_recorder(recorder)
    , m_settings(settings)
    , m_scheduler(scheduler)
    , m_press(scheduler, this, *this, SocketWording,
          { .released = [this] { return m_isEnd; },
              .dropAudio = [this] { dropAudio(); },
              .dropSocket = [this] { dropWebSocket(); },
              .reconnect = [this] { reConnectWebSocket(); } })
    , m_inbox(this, [this] { drainInbox(); })
{
}

RViFlyWebApiAsrService::~RViFlyWebApiAsrService()
{
    // While this engine still takes the capture's chunks.
    AudioAsrSuperService::endAsrRecognition();
    stopTimer();
    dropWebSocket();
}

IflyDictationAccount RViFlyWebApiAsrService::account() const
{
    return { m_settings.value(QStringLiteral("iflytek/host")), m_settings.value(QStringLiteral("iflytek/appId")),
        m_settings.value(QStringLiteral("iflytek/apiKey")), m_settings.value(QStringLiteral("iflytek/apiSecret")) };
}

void RViFlyWebApiAsrService::beginAsrRecognition()
{
    m_buffer.clear();
    m_inbox.clear();
    m_isEnd = false;
    m_timeIndex = 0;
    m_press.begin(m_settings, SocketSettingsGroup);
    if (account().isComplete()) {
        createTimer();
        requestWebSocket();
    } else {
        stopTimer();
        dropWebSocket();
        reportNoAccount();
        m_press.stopQuietly();
    }
    AudioAsrSuperService::beginAsrRecognition();
}

void RViFlyWebApiAsrService::reportNoAccount()
{
    if (!m_noAccountLogged)
        AppLog("The settings name no iFlytek dictation account (iflytek/appId, apiKey, apiSecret): only the "
               "English recognition languages, recognised offline, turn speech into text");
    m_noAccountLogged = true;
    collaborators().overlay.changePromptString(
        collaborators().localized(QStringLiteral("该语言的语音识别服务未设置，英语可离线使用")));
}

void RViFlyWebApiAsrService::endAsrRecognition()
{
    AudioAsrSuperService::endAsrRecognition();
    if (m_isEnd)
        return;
    // The capture has stopped: its last chunk follows the ones still on their way.
    drainInbox();
    m_isEnd = true;
    stopTimer();
    if (m_press.gaveUp()) {
        m_press.endWithoutFinalResult();
        return;
    }
    if (isOpen() && !m_utteranceClosing) {
        if (status() == 0) {
            // Nothing of this utterance went out: no answer will come.
            m_webSocket->close();
            m_press.endWithoutFinalResult();
            return;
        }
        sendLastAudio();
        m_utteranceClosing = true;
    }
    m_press.awaitFinalResult();
}

void RViFlyWebApiAsrService::pcmDataWorkWithPcm(const QByteArray &pcm)
{
    m_recorder.writePcmData(pcm);
    m_recorder.isQuite(pcm);
    m_inbox.put(pcm);
}

void RViFlyWebApiAsrService::drainInbox()
{
    const QByteArray arrived = m_inbox.take();
    if (m_isEnd || m_press.gaveUp() || arrived.isEmpty())
        return;
    m_buffer += arrived;
    sendBufferedFrames();
}

bool RViFlyWebApiAsrService::isOpen() const
{
    return m_webSocket && m_webSocket->state() == QAbstractSocket::ConnectedState;
}

void RViFlyWebApiAsrService::sendBufferedFrames()
{
    if (!isOpen() || m_utteranceClosing || m_press.gaveUp())
        return;
    while (m_buffer.size() >= FrameBytes) {
        const QByteArray audio = m_buffer.left(FrameBytes);
        m_buffer.remove(0, FrameBytes);
        if (status() == 0) {
            sendFirstAudio(audio);
            setStatus(1);
        } else {
            sendCenterAudio(audio);
        }
    }
}

void RViFlyWebApiAsrService::sendFirstAudio(const QByteArray &audio)
{
    const LanguageManger &language = collaborators().language;
    sendFrame(IflyDictationRequest::firstFrame(
        m_settings.value(QStringLiteral("iflytek/appId")), language.audioLanguage(), language.enablePtt(), audio));
}

void RViFlyWebApiAsrService::sendCenterAudio(const QByteArray &audio)
{
    sendFrame(IflyDictationRequest::middleFrame(audio));
}

void RViFlyWebApiAsrService::sendLastAudio()
{
    sendFrame(IflyDictationRequest::lastFrame());
}

void RViFlyWebApiAsrService::sendFrame(const QByteArray &frame)
{
    // A frame for a connection that is not open is dropped.
    if (isOpen())
        m_webSocket->sendBinaryMessage(frame);
}

void RViFlyWebApiAsrService::requestWebSocket()
{
    dropWebSocket();
    m_webSocketOpened = false;
    m_utteranceClosing = false;
    m_finalReceived = false;
    const IflyDictationAccount account = this->account();
    const QString scheme = m_settings.value(QStringLiteral("iflytek/scheme"), QStringLiteral("wss"));
    // Already encoded: QUrl must keep it as it is.
    const QNetworkRequest request(
        QUrl(IflyDictationRequest::signedUrlText(scheme, account, rv_rfc1123String()), QUrl::TolerantMode));

    auto *socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
    socket->setSslConfiguration(TlsTrust::configuration(m_settings));
    m_press.limits().applyTo(*socket);
    connect(socket, &QWebSocket::connected, this, [this, socket] { webSocketDidOpen(socket); });
    connect(socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this,
        [this, socket](QAbstractSocket::SocketError error) { webSocketDidFail(socket, error); });
    connect(socket, &QWebSocket::disconnected, this, [this, socket] { webSocketDidClose(socket); });
    connect(socket, &QWebSocket::textMessageReceived, this,
        [this, socket](const QString &message) { webSocketDidReceiveMessage(socket, message.toUtf8()); });
    connect(socket, &QWebSocket::binaryMessageReceived, this,
        [this, socket](const QByteArray &message) { webSocketDidReceiveMessage(socket, message); });
    m_webSocket = socket;
    m_scheduler.after(m_settings.intValue(QStringLiteral("iflytek/connectTimeoutMs"), 60000), socket, [this, socket] {
        if (socket == m_webSocket && socket->state() != QAbstractSocket::ConnectedState) {
            AppLog("---didFailWithError:%s---", "the connection did not open in time");
            m_press.giveUp("the connection failed");
        }
    });
    socket->open(request);
}

void RViFlyWebApiAsrService::dropWebSocket()
{
    if (!m_webSocket)
        return;
    // Its late answers and its close belong to no utterance any more.
    QWebSocket *socket = m_webSocket;
    m_webSocket = nullptr;
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
}

void RViFlyWebApiAsrService::createTimer()
{
    stopTimer();
    m_timerStart = m_scheduler.after(FirstTickMs, this, [this] {
        m_timerStart = 0;
        timeSource();
        m_timer = m_scheduler.every(TickMs, this, [this] { timeSource(); });
    });
}

void RViFlyWebApiAsrService::dropAudio()
{
    m_buffer.clear();
    stopTimer();
}

void RViFlyWebApiAsrService::stopTimer()
{
    if (m_timerStart)
        m_scheduler.cancel(m_timerStart);
    if (m_timer)
        m_scheduler.cancel(m_timer);
    m_timerStart = 0;
    m_timer = 0;
}

void RViFlyWebApiAsrService::timeSource()
{
    if (++m_timeIndex < UtteranceTicks)
        return;
    m_timeIndex = 0;
    if (isOpen() && !m_utteranceClosing && status() == 1) {
        sendLastAudio();
        m_utteranceClosing = true;
    }
    m_buffer.clear();
}

void RViFlyWebApiAsrService::webSocketDidOpen(QWebSocket *socket)
{
    if (socket != m_webSocket)
        return;
    m_webSocketOpened = true;
    // The address carries the signature: only its scheme, host and path are logged.
    AppLog("【webSocket】连接成功：%s",
        qUtf8Printable(socket->requestUrl().adjusted(QUrl::RemoveQuery).toString(QUrl::FullyEncoded)));
    sendBufferedFrames();
    if (!m_isEnd)
        return;
    // The key was released while the connection opened: its speech still goes out.
    if (status() == 1) {
        sendLastAudio();
        m_utteranceClosing = true;
    } else {
        socket->close();
    }
}

void RViFlyWebApiAsrService::webSocketDidFail(QWebSocket *socket, QAbstractSocket::SocketError)
{
    if (socket != m_webSocket)
        return;
    AppLog("---didFailWithError:%s---", qUtf8Printable(socket->errorString()));
    m_press.giveUp("the connection failed");
}

void RViFlyWebApiAsrService::webSocketDidClose(QWebSocket *socket)
{
    if (socket != m_webSocket)
        return;
    AppLog("close socket ---%s---", __func__);
    if (ServiceSocketLimits::closedForSize(*socket)) {
        m_press.giveUpForSize();
        return;
    }
    // A connection that never opened failed, whether or not an error came first.
    if (!m_webSocketOpened) {
        AppLog("---didFailWithError:%s---", "the connection closed before it opened");
        m_press.giveUp("the connection failed");
        return;
    }
    // After the release only speech that has not gone out yet needs a connection.
    if (m_isEnd && m_buffer.size() < FrameBytes) {
        m_press.endAfterClose();
        return;
    }
    // The answer to the utterance's last frame came: the next utterance goes on at once.
    // Otherwise the peer closed the connection, or answered what was not asked.
    if (m_finalReceived && m_utteranceClosing)
        reConnectWebSocket();
    else
        m_press.reconnectAfterEarlyClose();
}

void RViFlyWebApiAsrService::reConnectWebSocket()
{
    if (m_press.gaveUp())
        return;
    if (m_isEnd && m_buffer.size() < FrameBytes) {
        m_press.endAfterClose();
        return;
    }
    setStatus(0);
    requestWebSocket();
    if (m_isEnd)
        m_press.awaitFinalResult();
}

void RViFlyWebApiAsrService::webSocketDidReceiveMessage(QWebSocket *socket, const QByteArray &message)
{
    if (socket != m_webSocket)
        return;
    const std::optional<IflyDictationResult> result = parseIflyDictationResult(message);
    if (!result) {
        AppLog("The dictation service sent a message that is not a JSON object (%lld bytes): it is ignored",
            static_cast<long long>(message.size()));
        return;
    }
    resultDictionary(*result);
}

void RViFlyWebApiAsrService::resultDictionary(const IflyDictationResult &result)
{
    if (result.code != 0) {
        AppLog("---识别异常---");
        AppLog("The dictation service answered with the error %lld: the answer is dropped",
            static_cast<long long>(result.code));
        return;
    }
    const std::optional<QString> text = m_press.resultArrived(result.last, result.type, result.text);
    if (text && result.type == 1)
        AppLog("---中间结果：%s---", qUtf8Printable(logExcerpt(*text)));
    else if (text && result.type == 2)
        AppLog("---确认结果：%s---", qUtf8Printable(logExcerpt(*text)));
    if (result.last) {
        AppLog("---识别结束");
        m_finalReceived = true;
        m_webSocket->close();
    }
    const auto &receiver = delagate();
    if (text && receiver)
        receiver->backAudioIdentificationText(*text, static_cast<AsrResultType>(result.type));
}
