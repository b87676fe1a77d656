#include "voice/engines/RVAIUIWebApiAsrService.h"

#include "base/net/TlsTrust.h"
#include "base/prefs/LanguageManger.h"
#include "base/session/RVUserInfoData.h"
#include "base/storage/ServiceSettings.h"
#include "base/util/AppLog.h"
#include "base/util/Hashing.h"
#include "base/util/JsonText.h"
#include "base/util/SharedInstance.h"
#include "voice/capture/RVAudioObjectManager.h"
#include "voice/engines/AiuiResult.h"
#include "voice/engines/AudioAsrSuperServiceDelegate.h"

#include <QJsonDocument>
#include <QNetworkProxy>
#include <QNetworkRequest>
#include <QThread>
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

} // namespace

RVAIUIWebApiAsrService &RVAIUIWebApiAsrService::sharedRVAIUIWebApiAsrService()
{
    return SharedInstance<RVAIUIWebApiAsrService>::get();
}

RVAIUIWebApiAsrService::RVAIUIWebApiAsrService(const Collaborators &collaborators, RVAudioObjectManager &recorder,
    const ServiceSettings &settings, Scheduler &scheduler)
    : AudioAsrSuperService(collaborators)
    , m_recorder(recorder)
    , m_settings(settings)
    , m_scheduler(scheduler)
{
}

RVAIUIWebApiAsrService::~RVAIUIWebApiAsrService()
{
    stopTimer();
    cancelReconnect();
    cancelFinalResultDeadline();
    // While this engine still takes the capture's chunks.
    AudioAsrSuperService::endAsrRecognition();
    retireWebSocket();
}

void RVAIUIWebApiAsrService::beginAsrRecognition()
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
    requestWebSocket();
    createTimer();
    AudioAsrSuperService::beginAsrRecognition();
}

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

QUrl RVAIUIWebApiAsrService::signedUrl() const
{
    const QString curtime = QString::number(m_scheduler.currentDateTime().toSecsSinceEpoch());
    const QString param = QString::fromLatin1(connectionParameter());
    const QString checksum = sha256Value(m_settings.value(QStringLiteral("aiui/apiKey")) + curtime + param);
    QUrl url;
    url.setScheme(QStringLiteral("wss"));
    url.setHost(m_settings.value(QStringLiteral("aiui/host")));
    const int port = m_settings.intValue(QStringLiteral("aiui/port"), DefaultServicePort);
    if (port != DefaultServicePort)
        url.setPort(port);
    url.setPath(QStringLiteral("/v1/aiui"));
    // Every value is hexadecimal, decimal or Base64, whose "+", "/" and "=" a query keeps.
    url.setQuery(QStringLiteral("appid=%1&checksum=%2&curtime=%3&param=%4&signtype=sha256")
                     .arg(m_settings.value(QStringLiteral("aiui/appId")), checksum, curtime, param));
    return url;
}

void RVAIUIWebApiAsrService::requestWebSocket()
{
    retireWebSocket();
    const QUrl url = signedUrl();
    const quint64 number = ++m_connectionNumber;
    m_connectionFailed = false;
    m_connectionOpened = false;
    m_closedByEngine = false;

    auto *socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, &m_context);
    m_webSocket = socket;
    const QString proxyHost = m_settings.value(QStringLiteral("aiui/proxyHost"));
    if (proxyHost.isEmpty()) {
        socket->setProxy(QNetworkProxy(QNetworkProxy::NoProxy));
    } else {
        socket->setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, proxyHost,
            quint16(m_settings.intValue(QStringLiteral("aiui/proxyPort"), DefaultProxyPort))));
    }
    socket->setSslConfiguration(TlsTrust::configuration(m_settings));
    m_limits.applyTo(*socket);

    const auto current = [this, number] { return number == m_connectionNumber; };
    // The URL carries the checksum and the device's serial number: only its address is logged.
    const QString address = url.toString(QUrl::RemoveQuery);
    QObject::connect(socket, &QWebSocket::connected, &m_context, [this, current, address] {
        if (!current())
            return;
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
        AppLog(" 接收消息: %s", qUtf8Printable(message));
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
    QObject::disconnect(m_webSocket, nullptr, &m_context, nullptr);
    m_webSocket->abort();
    m_webSocket->deleteLater();
    m_webSocket = nullptr;
}

bool RVAIUIWebApiAsrService::isOpen() const
{
    return m_webSocket && m_webSocket->state() == QAbstractSocket::ConnectedState;
}

bool RVAIUIWebApiAsrService::send(const QByteArray &message)
{
    if (m_webSocket->sendBinaryMessage(message) >= message.size())
        return true;
    AppLog("WebSocket 发送失败: %s", qUtf8Printable(m_webSocket->errorString()));
    return false;
}

void RVAIUIWebApiAsrService::reConnectWebSocket()
{
    if (!m_isEnd && !m_gaveUp)
        requestWebSocket();
}

// The current connection closed. No new one follows a failure, or a connection that never
// opened: that would reconnect in a loop.
void RVAIUIWebApiAsrService::webSocketClosed(bool tooLarge)
{
    if (tooLarge) {
        AppLog("The AIUI service sent a message of more than %lld bytes: the connection is closed",
            static_cast<long long>(m_limits.maxMessageBytes));
        giveUp("the service's messages are too large");
        return;
    }
    if (m_isEnd) {
        cancelFinalResultDeadline();
        endWithoutFinalResult();
        return;
    }
    if (!m_connectionOpened || m_connectionFailed)
        return;
    if (m_closedByEngine)
        reConnectWebSocket();
    else
        reconnectAfterEarlyClose();
}

// The peer closed the connection: a new one follows after a delay that doubles each time,
// up to the press's cap.
void RVAIUIWebApiAsrService::reconnectAfterEarlyClose()
{
    const std::optional<int> delay = m_limits.reconnectDelay(m_earlyReconnects);
    if (!delay) {
        giveUp("the service keeps closing the connection");
        return;
    }
    ++m_earlyReconnects;
    AppLog("The AIUI service closed the connection: reconnecting in %d ms", *delay);
    cancelReconnect();
    m_reconnect = m_scheduler.after(*delay, &m_context, [this] {
        m_reconnect = 0;
        reConnectWebSocket();
    });
}

void RVAIUIWebApiAsrService::cancelReconnect()
{
    if (m_reconnect)
        m_scheduler.cancel(m_reconnect);
    m_reconnect = 0;
}

void RVAIUIWebApiAsrService::awaitFinalResult()
{
    cancelFinalResultDeadline();
    m_finalResultDeadline = m_scheduler.after(m_limits.finalResultTimeoutMs, &m_context, [this] {
        m_finalResultDeadline = 0;
        AppLog("No final result came within %d ms of the release: the connection is closed",
            m_limits.finalResultTimeoutMs);
        retireWebSocket();
        endWithoutFinalResult();
    });
}

void RVAIUIWebApiAsrService::cancelFinalResultDeadline()
{
    if (m_finalResultDeadline)
        m_scheduler.cancel(m_finalResultDeadline);
    m_finalResultDeadline = 0;
}

void RVAIUIWebApiAsrService::giveUp(const char *reason)
{
    AppLog("AIUI recognition stops for this press: %s", reason);
    m_gaveUp = true;
    m_buffer.clear();
    stopTimer();
    cancelReconnect();
    retireWebSocket();
    if (m_isEnd) {
        cancelFinalResultDeadline();
        endWithoutFinalResult();
    }
}

void RVAIUIWebApiAsrService::endWithoutFinalResult()
{
    if (!m_textSinceFinal)
        return;
    m_textSinceFinal = false;
    if (AudioAsrSuperServiceDelegate *delegate = delagate())
        delegate->backAudioIdentificationText(QString(), AsrResultType::FinalResult);
}

void RVAIUIWebApiAsrService::pcmDataWorkWithPcm(const QByteArray &pcm)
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
    if (QThread::currentThread() == m_context.thread())
        drainInbox();
    else if (post)
        QMetaObject::invokeMethod(
            &m_context, [this] { drainInbox(); }, Qt::QueuedConnection);
}

void RVAIUIWebApiAsrService::drainInbox()
{
    QByteArray arrived;
    {
        const std::lock_guard lock(m_inboxMutex);
        arrived.swap(m_inbox);
        m_drainPosted = false;
    }
    // Audio after the end marker is recorded, not sent.
    if (m_isEnd || m_gaveUp || arrived.isEmpty())
        return;
    m_buffer += arrived;
    sendFrames();
}

void RVAIUIWebApiAsrService::sendFrames()
{
    while (m_buffer.size() >= FrameBytes && isOpen()) {
        if (!send(m_buffer.first(FrameBytes)))
            return;
        m_buffer.remove(0, FrameBytes);
    }
}

void RVAIUIWebApiAsrService::endAsrRecognition()
{
    AudioAsrSuperService::endAsrRecognition();
    if (m_isEnd)
        return;
    // The capture has stopped: every chunk it gave is in the inbox or the buffer.
    drainInbox();
    m_isEnd = true;
    if (!m_buffer.isEmpty() && isOpen()) {
        send(m_buffer);
        m_buffer.clear();
    }
    AppLog("---最后一帧音频---");
    if (isOpen())
        send(EndMarker);
    stopTimer();
    cancelReconnect();
    // A connection that failed, or none at all, brings no final result.
    if (m_gaveUp || !m_webSocket || m_connectionFailed)
        endWithoutFinalResult();
    else
        awaitFinalResult();
}

void RVAIUIWebApiAsrService::createTimer()
{
    stopTimer();
    m_timer = m_scheduler.after(FirstTickMs, &m_context, [this] {
        m_timer = m_scheduler.every(TickMs, &m_context, [this] { timeSource(); });
        timeSource();
    });
}

void RVAIUIWebApiAsrService::stopTimer()
{
    if (!m_timer)
        return;
    m_timeIndex = 0;
    m_scheduler.cancel(m_timer);
    m_timer = 0;
}

void RVAIUIWebApiAsrService::timeSource()
{
    if (++m_timeIndex < CloseAfterTicks)
        return;
    m_timeIndex = 0;
    AppLog("---55 秒主动断开连接---");
    if (m_webSocket) {
        m_closedByEngine = true;
        m_webSocket->close();
    }
}

void RVAIUIWebApiAsrService::getCompleteResultFromDic(const QJsonObject &message)
{
    const std::optional<AiuiResult> result = aiuiResultFromMessage(message);
    if (!result)
        return;
    if (result->isFinish) {
        m_textSinceFinal = false;
        cancelFinalResultDeadline();
        if (m_webSocket) {
            m_closedByEngine = true;
            m_webSocket->close();
        }
    } else if ((result->type == 1 || result->type == 2) && !result->text.isEmpty()) {
        m_textSinceFinal = true;
    }
    if (AudioAsrSuperServiceDelegate *delegate = delagate())
        delegate->backAudioIdentificationText(result->text, static_cast<AsrResultType>(result->type));
}
