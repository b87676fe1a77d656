#include "voice/engines/RViFlyWebApiAsrService.h"

#include "base/net/TlsTrust.h"
#include "base/prefs/LanguageManger.h"
#include "base/storage/ServiceSettings.h"
#include "base/util/AppLog.h"
#include "base/util/DateTimeText.h"
#include "base/util/SharedInstance.h"
#include "voice/capture/RVAudioObjectManager.h"
#include "voice/engines/AudioAsrSuperServiceDelegate.h"
#include "voice/engines/IflyDictationRequest.h"
#include "voice/engines/IflyDictationResult.h"
#include "voice/panels/RVSpeechViewShow.h"

#include <QNetworkRequest>
#include <QThread>
#include <QWebSocket>

namespace
{

constexpr int FirstTickMs = 100;
constexpr int TickMs = 1000;
const QString SocketSettingsGroup = QStringLiteral("iflytek");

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
{
}

RViFlyWebApiAsrService::~RViFlyWebApiAsrService()
{
    // While this engine still takes the capture's chunks.
    AudioAsrSuperService::endAsrRecognition();
    stopTimer();
    cancelReconnect();
    cancelFinalResultDeadline();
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
    {
        const std::lock_guard lock(m_inboxMutex);
        m_inbox.clear();
    }
    m_isEnd = false;
    m_timeIndex = 0;
    m_gaveUp = false;
    m_textSinceFinal = false;
    m_earlyReconnects = 0;
    m_limits = ServiceSocketLimits::fromSettings(m_settings, SocketSettingsGroup);
    cancelReconnect();
    cancelFinalResultDeadline();
    if (account().isComplete()) {
        createTimer();
        requestWebSocket();
    } else {
        stopTimer();
        dropWebSocket();
        reportNoAccount();
        m_gaveUp = true;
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
    if (m_gaveUp) {
        endWithoutFinalResult();
        return;
    }
    if (isOpen() && !m_utteranceClosing) {
        if (status() == 0) {
            // Nothing of this utterance went out: no answer will come.
            m_webSocket->close();
            endWithoutFinalResult();
            return;
        }
        sendLastAudio();
        m_utteranceClosing = true;
    }
    awaitFinalResult();
}

void RViFlyWebApiAsrService::pcmDataWorkWithPcm(const QByteArray &pcm)
{
    m_recorder.writePcmData(pcm);
    m_recorder.isQuite(pcm);
    bool post = false;
    {
        const std::lock_guard lock(m_inboxMutex);
        m_inbox += pcm;
        post = !m_drainPosted;
        m_drainPosted = true;
    }
    if (QThread::currentThread() == thread())
        drainInbox();
    else if (post)
        QMetaObject::invokeMethod(
            this, [this] { drainInbox(); }, Qt::QueuedConnection);
}

void RViFlyWebApiAsrService::drainInbox()
{
    QByteArray arrived;
    {
        const std::lock_guard lock(m_inboxMutex);
        arrived.swap(m_inbox);
        m_drainPosted = false;
    }
    if (m_isEnd || m_gaveUp || arrived.isEmpty())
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
    if (!isOpen() || m_utteranceClosing || m_gaveUp)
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
    m_limits.applyTo(*socket);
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
            giveUp("the connection failed");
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
    giveUp("the connection failed");
}

void RViFlyWebApiAsrService::webSocketDidClose(QWebSocket *socket)
{
    if (socket != m_webSocket)
        return;
    AppLog("close socket ---%s---", __func__);
    if (ServiceSocketLimits::closedForSize(*socket)) {
        AppLog("The dictation service sent a message of more than %lld bytes: the connection is closed",
            static_cast<long long>(m_limits.maxMessageBytes));
        giveUp("the service's messages are too large");
        return;
    }
    // A connection that never opened failed, whether or not an error came first.
    if (!m_webSocketOpened) {
        AppLog("---didFailWithError:%s---", "the connection closed before it opened");
        giveUp("the connection failed");
        return;
    }
    // After the release only speech that has not gone out yet needs a connection.
    if (m_isEnd && m_buffer.size() < FrameBytes) {
        cancelFinalResultDeadline();
        endWithoutFinalResult();
        return;
    }
    // The answer to the utterance's last frame came: the next utterance goes on at once.
    if (m_finalReceived && m_utteranceClosing)
        reConnectWebSocket();
    else
        reconnectAfterEarlyClose();
}

void RViFlyWebApiAsrService::reConnectWebSocket()
{
    if (m_gaveUp)
        return;
    if (m_isEnd && m_buffer.size() < FrameBytes) {
        cancelFinalResultDeadline();
        endWithoutFinalResult();
        return;
    }
    setStatus(0);
    requestWebSocket();
    if (m_isEnd)
        awaitFinalResult();
}

// The peer closed the connection, or answered what was not asked: a new connection follows
// after a delay that doubles each time, up to the press's cap.
void RViFlyWebApiAsrService::reconnectAfterEarlyClose()
{
    const std::optional<int> delay = m_limits.reconnectDelay(m_earlyReconnects);
    if (!delay) {
        giveUp("the service keeps closing the connection early");
        return;
    }
    ++m_earlyReconnects;
    AppLog("The dictation service ended the connection early: reconnecting in %d ms", *delay);
    cancelReconnect();
    m_reconnect = m_scheduler.after(*delay, this, [this] {
        m_reconnect = 0;
        reConnectWebSocket();
    });
}

void RViFlyWebApiAsrService::cancelReconnect()
{
    if (m_reconnect)
        m_scheduler.cancel(m_reconnect);
    m_reconnect = 0;
}

void RViFlyWebApiAsrService::awaitFinalResult()
{
    cancelFinalResultDeadline();
    m_finalResultDeadline = m_scheduler.after(m_limits.finalResultTimeoutMs, this, [this] {
        m_finalResultDeadline = 0;
        AppLog("No final result came within %d ms of the release: the connection is closed",
            m_limits.finalResultTimeoutMs);
        cancelReconnect();
        dropWebSocket();
        endWithoutFinalResult();
    });
}

void RViFlyWebApiAsrService::cancelFinalResultDeadline()
{
    if (m_finalResultDeadline)
        m_scheduler.cancel(m_finalResultDeadline);
    m_finalResultDeadline = 0;
}

void RViFlyWebApiAsrService::giveUp(const char *reason)
{
    AppLog("iFlytek dictation stops for this press: %s", reason);
    m_gaveUp = true;
    m_buffer.clear();
    stopTimer();
    cancelReconnect();
    dropWebSocket();
    if (m_isEnd) {
        cancelFinalResultDeadline();
        endWithoutFinalResult();
    }
}

void RViFlyWebApiAsrService::endWithoutFinalResult()
{
    if (!m_textSinceFinal)
        return;
    m_textSinceFinal = false;
    if (AudioAsrSuperServiceDelegate *receiver = delagate())
        receiver->backAudioIdentificationText(QString(), AsrResultType::FinalResult);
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
    if (result.type == 1)
        AppLog("---中间结果：%s---", qUtf8Printable(result.text));
    else if (result.type == 2)
        AppLog("---确认结果：%s---", qUtf8Printable(result.text));
    if (result.last) {
        AppLog("---识别结束");
        m_finalReceived = true;
        m_textSinceFinal = false;
        cancelFinalResultDeadline();
        m_webSocket->close();
    } else if ((result.type == 1 || result.type == 2) && !result.text.isEmpty()) {
        m_textSinceFinal = true;
    }
    if (AudioAsrSuperServiceDelegate *receiver = delagate())
        receiver->backAudioIdentificationText(result.text, static_cast<AsrResultType>(result.type));
}
