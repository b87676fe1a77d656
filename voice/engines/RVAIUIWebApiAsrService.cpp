/*
 * Streams a press's audio over a signed web socket and hands the recognised text to the press's
 * receiver. Chunks pass from pcmDataWorkWithPcm through the inbox to m_buffer, which is cut into
 * frames while a socket is open and holds the audio while none is. Answers go through m_press,
 * which decides what text gets out, and it also decides on delayed reconnects and on how the press
 * ends. beginAsrRecognition has to come first: until then m_isEnd is true and arriving audio is
 * recorded but not sent.
 */
#include "voice/engines/RVAIUIWebApiAsrService.h"

#include "base/net/TlsTrust.h"
#include "base/prefs/LanguageManger.h"
#include "base/session/RVUserInfoData.h"
#include "base/storage/ServiceSettings.h"
#include "base/util/AppLog.h"
#include "base/util/Hashing.h"
#include "base/util/JsonText.h"
#include "base/util/LogExcerpt.h"
#include "base/util/SharedInstance.h"
#include "voice/capture/RVAudioObjectManager.h"
#include "voice/engines/AiuiResult.h"
#include "voice/engines/AudioAsrSuperServiceDelegate.h"

#include <QJsonDocument>
#include <QNetworkProxy>
#include <QNetworkRequest>
#include <QWebSocket>

namespace
{

constexpr int DefaultServicePort = 443;
constexpr int DefaultProxyPort = 9199;
constexpr int FirstTickMs = 100;
constexpr int TickMs = 1000;
constexpr int ConnectTimeoutMs = 10000;
const QByteArray EndMarker = QByteArrayLiteral("--end--");
const QString SocketSettingsGroup = QStringLiteral("aiui");
const ServiceSocketPress::Wording SocketWording { "The AIUI service", "AIUI recognition", "closed the connection",
    "the service keeps closing the connection" };

} // namespace

RVAIUIWebApiAsrService &RVAIUIWebApiAsrService::sharedRVAIUIWebApiAsrService()
{
    return SharedInstance<RVAIUIWebApiAsrService>::get();
}

// The press calls these hooks later, so released reads m_isEnd as it stands at that moment.
RVAIUIWebApiAsrService::RVAIUIWebApiAsrService(const Collaborators &collaborators, RVAudioObjectManager &recorder,
    const ServiceSettings &settings, Scheduler &scheduler)
    : AudioAsrSuperService(collaborators)
    , m_recorder(recorder)
    , m_settings(settings)
    , m_scheduler(scheduler)
    , m_press(scheduler, &m_context, SocketWording,
          { .released = [this] { return m_isEnd; },
              .dropAudio = [this] { dropAudio(); },
              .dropSocket = [this] { retireWebSocket(); },
              .reconnect = [this] { reConnectWebSocket(); } })
    , m_inbox(&m_context, [this] { drainInbox(); })
{
}

RVAIUIWebApiAsrService::~RVAIUIWebApiAsrService()
{
    stopTimer();
    // While this engine still takes the capture's chunks.
    AudioAsrSuperService::endAsrRecognition();
    // m_context is declared first and so destroyed last, with the socket as its child. Retiring
    // the socket here keeps its handlers from reaching members that are already gone.
    retireWebSocket();
}

// The order matters: the press begins before requestWebSocket, which reads its limits, and the
// audio source starts last, so that clearing the buffers cannot discard the first chunks of the
// new session.
void RVAIUIWebApiAsrService::beginAsrRecognition()
{
    m_buffer.clear();
    m_inbox.clear();
    m_isEnd = false;
    m_timeIndex = 0;
    m_press.begin(m_settings, SocketSettingsGroup, delagate());
    requestWebSocket();
    createTimer();
    AudioAsrSuperService::beginAsrRecognition();
}

// "AB-12" becomes "AB12" behind 28 zeros. An identifier longer than 32 characters is not cut, and
// an empty one gives 32 zeros.
QString RVAIUIWebApiAsrService::authIdFromSerialNumber(const QString &sn)
{
    QString id = sn;
    id.remove(QLatin1Char('-'));
    return id.rightJustified(32, QLatin1Char('0'));
}

QString RVAIUIWebApiAsrService::getAuthId() const
{
    return authIdFromSerialNumber(collaborators().session.mouseInfoItem()->sn);
}

QByteArray RVAIUIWebApiAsrService::connectionParameter() const
{
    const QJsonObject parameter {
        { QStringLiteral("scene"), collaborators().language.audioLanguage() },
        { QStringLiteral("auth_id"), getAuthId() },
        { QStringLiteral("data_type"), QStringLiteral("audio") },
        { QStringLiteral("result_level"), QStringLiteral("complete") },
        { QStringLiteral("dwa"), QStringLiteral("wpgs") },
        { QStringLiteral("ptt"), collaborators().language.enablePtt() ? QStringLiteral("1") : QStringLiteral("0") },
    };
    return QJsonDocument(parameter).toJson(QJsonDocument::Indented).toBase64();
}

// The time and the Base64 parameters are computed once and used in both the checksum and the
// query, since the checksum covers exactly those strings. Building either a second time could give
// a URL whose checksum does not match it.
QUrl RVAIUIWebApiAsrService::signedUrl() const
{
    const QString curtime = QString::number(m_scheduler.currentDateTime().toSecsSinceEpoch());
    const QString param = QString::fromLatin1(connectionParameter());
    const QString checksum = sha256Value(m_settings.value(QStringLiteral("aiui/apiKey")) + curtime + param);
    QUrl url;
    url.setScheme(QStringLiteral("wss"));
    url.setHost(m_settings.value(QStringLiteral("aiui/host")));
    const int port = m_settings.intValue(QStringLiteral("aiui/port"), DefaultServicePort);
    // 443 is what wss implies, so the URL names a port only when the setting differs.
    if (port != DefaultServicePort)
        url.setPort(port);
    url.setPath(QStringLiteral("/v1/aiui"));
    // Every value is hexadecimal, decimal or Base64, whose "+", "/" and "=" a query keeps.
    url.setQuery(QStringLiteral("appid=%1&checksum=%2&curtime=%3&param=%4&signtype=sha256")
                     .arg(m_settings.value(QStringLiteral("aiui/appId")), checksum, curtime, param));
    return url;
}

// Replaces whatever socket there is. The flags are reset before the new socket exists, so they
// describe only that socket, and the proxy, TLS and size settings are applied before open().
void RVAIUIWebApiAsrService::requestWebSocket()
{
    retireWebSocket();
    const QUrl url = signedUrl();
    // Each handler keeps its own copy of this number. If socket 1 has a close queued when socket 2
    // is requested, the copy says 1, the member says 2, and the close is ignored.
    const quint64 number = ++m_connectionNumber;
    m_connectionFailed = false;
    m_connectionOpened = false;
    m_closedByEngine = false;

    auto *socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, &m_context);
    m_webSocket = socket;
    const QString proxyHost = m_settings.value(QStringLiteral("aiui/proxyHost"));
    if (proxyHost.isEmpty()) {
        // Set explicitly, because a socket left on the default would follow the application's
        // proxy.
        socket->setProxy(QNetworkProxy(QNetworkProxy::NoProxy));
    } else {
        socket->setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, proxyHost,
            quint16(m_settings.intValue(QStringLiteral("aiui/proxyPort"), DefaultProxyPort))));
    }
    socket->setSslConfiguration(TlsTrust::configuration(m_settings));
    m_press.limits().applyTo(*socket);

    const auto current = [this, number] { return number == m_connectionNumber; };
    // The URL carries the checksum and the device's serial number: only its address is logged.
    const QString address = url.toString(QUrl::RemoveQuery);
    QObject::connect(socket, &QWebSocket::connected, &m_context, [this, current, address] {
        if (!current())
            return;
        // Nothing is sent from here: audio buffered during the connection attempt goes out when
        // the next chunk is drained, or at the release.
        m_connectionOpened = true;
        AppLog("【webSocket】connect success：%s", qUtf8Printable(address));
    });
    QObject::connect(socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), &m_context,
        [this, current, socket](QAbstractSocket::SocketError) {
            if (!current())
                return;
            AppLog(" error message: error:%s", qUtf8Printable(socket->errorString()));
            m_connectionFailed = true;
        });
    QObject::connect(socket, &QWebSocket::disconnected, &m_context, [this, current, number, socket] {
        if (!current())
            return;
        AppLog("close socket ---%s---", "webSocketDidClose");
        // Read now, because the socket may have been retired by the time the queued call runs.
        const bool tooLarge = ServiceSocketLimits::closedForSize(*socket);
        // Not inside the closed socket's own signal, whose error may still follow; only if
        // no newer socket came meanwhile.
        QMetaObject::invokeMethod(
            &m_context,
            [this, number, tooLarge] {
                if (number == m_connectionNumber)
                    webSocketClosed(tooLarge);
            },
            Qt::QueuedConnection);
    });
    QObject::connect(socket, &QWebSocket::textMessageReceived, &m_context, [this, current](const QString &message) {
        if (!current())
            return;
        // Past the press's cap on text one line tells of the answers dropped.
        if (!m_press.textCapped())
            AppLog(" 接收消息: %s", qUtf8Printable(logExcerpt(message)));
        // The cap silences only the log line above. The message is still parsed, so a finishing
        // answer past the cap can close the connection.
        const std::optional<QJsonDocument> document = dictionaryWithJsonString(message);
        if (document && document->isObject())
            getCompleteResultFromDic(document->object());
    });

    QNetworkRequest request(url);
    request.setTransferTimeout(ConnectTimeoutMs);
    socket->open(request);
}

void RVAIUIWebApiAsrService::retireWebSocket()
{
    if (!m_webSocket)
        return;
    // Disconnected first, so that the abort does not come back as a close to be handled.
    // deleteLater then allows a call from inside one of the socket's own signals.
    QObject::disconnect(m_webSocket, nullptr, &m_context, nullptr);
    m_webSocket->abort();
    m_webSocket->deleteLater();
    m_webSocket = nullptr;
}

bool RVAIUIWebApiAsrService::isOpen() const
{
    return m_webSocket && m_webSocket->state() == QAbstractSocket::ConnectedState;
}

// Needs a socket, which callers ensure by checking isOpen() first. A short count is treated as a
// failure.
bool RVAIUIWebApiAsrService::send(const QByteArray &message)
{
    if (m_webSocket->sendBinaryMessage(message) >= message.size())
        return true;
    AppLog("WebSocket 发送失败: %s", qUtf8Printable(m_webSocket->errorString()));
    return false;
}

void RVAIUIWebApiAsrService::reConnectWebSocket()
{
    if (!m_isEnd && !m_press.gaveUp())
        requestWebSocket();
}

// The current connection closed. No new one follows a failure, or a connection that never
// opened: that would reconnect in a loop.
void RVAIUIWebApiAsrService::webSocketClosed(bool tooLarge)
{
    // Size is checked before the release, so an oversized message gives the press up even when the
    // key is already let go.
    if (tooLarge) {
        m_press.giveUpForSize();
        return;
    }
    if (m_isEnd) {
        m_press.endAfterClose();
        return;
    }
    if (!m_connectionOpened || m_connectionFailed)
        return;
    // Otherwise the peer closed it.
    if (m_closedByEngine)
        reConnectWebSocket();
    else
        m_press.reconnectAfterEarlyClose();
}

// Runs on the caller's thread up to put(), which on the engine's own thread drains, and so may
// send, before it returns.
void RVAIUIWebApiAsrService::pcmDataWorkWithPcm(const QByteArray &pcm)
{
    m_recorder.writePcmData(pcm);
    m_recorder.isQuite(pcm);
    m_inbox.put(pcm);
}

void RVAIUIWebApiAsrService::drainInbox()
{
    // Taken even when the audio is then thrown away: only take() clears the inbox's posted flag,
    // and with it left set no later chunk from another thread would post a drain.
    const QByteArray arrived = m_inbox.take();
    // Audio after the end marker is recorded, not sent.
    if (m_isEnd || m_press.gaveUp() || arrived.isEmpty())
        return;
    m_buffer += arrived;
    sendFrames();
}

// With 3000 bytes buffered and the socket open, two frames of 1280 go out and 440 bytes stay. A
// frame is removed only after it was sent, so one that failed stays at the front for the next
// attempt.
void RVAIUIWebApiAsrService::sendFrames()
{
    while (m_buffer.size() >= FrameBytes && isOpen()) {
        if (!send(m_buffer.first(FrameBytes)))
            return;
        m_buffer.remove(0, FrameBytes);
    }
}

// The capture is stopped in every case; the rest runs only for a session that has begun and not
// yet ended, so a second call sends no second end marker.
void RVAIUIWebApiAsrService::endAsrRecognition()
{
    AudioAsrSuperService::endAsrRecognition();
    if (m_isEnd)
        return;
    // The capture has stopped: every chunk it gave is in the inbox or the buffer.
    drainInbox();
    // Set after the drain, which discards audio once this is true, and before the closing steps,
    // so that a close from now on ends the press instead of reconnecting.
    m_isEnd = true;
    if (!m_buffer.isEmpty() && isOpen()) {
        // The tail goes out unpadded as a shorter frame, such as the 440 bytes left of 3000.
        send(m_buffer);
        m_buffer.clear();
    }
    AppLog("---最后一帧音频---");
    if (isOpen())
        send(EndMarker);
    stopTimer();
    m_press.cancelReconnect();
    // A connection that failed, or none at all, brings no final result.
    if (m_press.gaveUp() || !m_webSocket || m_connectionFailed)
        m_press.endWithoutFinalResult();
    else
        m_press.awaitFinalResult();
}

// Ticks come at 100 ms, 1100 ms and so on, which puts the 55th at 54.1 seconds. The one-shot's
// callback replaces m_timer with the repeating timer's token, so stopTimer cancels whichever is
// running.
void RVAIUIWebApiAsrService::createTimer()
{
    stopTimer();
    m_timer = m_scheduler.after(FirstTickMs, &m_context, [this] {
        m_timer = m_scheduler.every(TickMs, &m_context, [this] { timeSource(); });
        timeSource();
    });
}

// The inbox needs no clearing here, since drainInbox discards what it takes once the press has
// given up.
void RVAIUIWebApiAsrService::dropAudio()
{
    m_buffer.clear();
    stopTimer();
}

void RVAIUIWebApiAsrService::stopTimer()
{
    if (!m_timer)
        return;
    m_timeIndex = 0;
    m_scheduler.cancel(m_timer);
    m_timer = 0;
}

// The count runs on across reconnections: if the peer closes at tick 40, the connection that
// follows is closed 15 ticks after that.
void RVAIUIWebApiAsrService::timeSource()
{
    if (++m_timeIndex < CloseAfterTicks)
        return;
    m_timeIndex = 0;
    AppLog("---55 秒主动断开连接---");
    if (m_webSocket) {
        // Tells webSocketClosed to reconnect at once rather than after the press's delay. Audio
        // arriving in between waits in m_buffer.
        m_closedByEngine = true;
        m_webSocket->close();
    }
}

void RVAIUIWebApiAsrService::getCompleteResultFromDic(const QJsonObject &message)
{
    const std::optional<AiuiResult> result = aiuiResultFromMessage(message);
    if (!result)
        return;
    const std::optional<QString> text = m_press.resultArrived(result->isFinish, result->type, result->text);
    if (text)
        logResult(result->type, *text);
    // While the key is held, this close leads straight to a new connection for further speech;
    // after the release it leads to the end of the press.
    if (result->isFinish && m_webSocket) {
        m_closedByEngine = true;
        m_webSocket->close();
    }
    const auto &delegate = m_press.receiver();
    if (text && delegate)
        delegate->backAudioIdentificationText(*text, static_cast<AsrResultType>(result->type));
}

// A type outside 1 to 3 leaves no log line, although its text is still delivered.
void RVAIUIWebApiAsrService::logResult(qint64 type, const QString &text)
{
    if (type == 1)
        AppLog(">>> rpl结果 %s", qUtf8Printable(logExcerpt(text)));
    else if (type == 2)
        AppLog(">>> apd结果 %s", qUtf8Printable(logExcerpt(text)));
    else if (type == 3)
        AppLog(">>> 结束结果 %s", qUtf8Printable(logExcerpt(text)));
}
