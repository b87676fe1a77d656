/*
 * Runs one key press as a chain of web socket connections, each carrying one utterance. Audio
 * gathers in m_buffer, leaves in frames of FrameBytes once a connection is open, and the parsed
 * answers pass through m_press before they reach the receiver. The flags for the first frame, the
 * closing and the final result belong to the current connection and start afresh with the next,
 * while m_buffer, m_isEnd and the clock belong to the press. Socket handlers first compare their
 * socket with m_webSocket, so a replaced connection cannot change the state of its successor.
 */
#include "voice/engines/IflyDictationPress.h"

#include "base/net/TlsTrust.h"
#include "base/prefs/LanguageManger.h"
#include "base/storage/ServiceSettings.h"
#include "base/util/AppLog.h"
#include "base/util/DateTimeText.h"
#include "base/util/LogExcerpt.h"
#include "voice/engines/AudioAsrSuperServiceDelegate.h"
#include "voice/engines/IflyDictationRequest.h"
#include "voice/engines/IflyDictationResult.h"

#include <QNetworkRequest>
#include <QWebSocket>

#include <utility>

namespace
{

// The first tick comes after 100 ms and the others a second apart, so tick 55 (UtteranceTicks)
// falls about 54.1 s after the clock starts: 100 + 54 * 1000 ms.
constexpr int FirstTickMs = 100;
constexpr int TickMs = 1000;
const QString SocketSettingsGroup = QStringLiteral("iflytek");
const ServiceSocketPress::Wording SocketWording { "The dictation service", "iFlytek dictation",
    "ended the connection early", "the service keeps closing the connection early" };

} // namespace

// m_press is the last field declared, so the fields its callbacks use are built before it and
// destroyed after it. The callbacks hold this, which is why m_press must stay a member and not
// outlive the press.
IflyDictationPress::IflyDictationPress(Context context, std::shared_ptr<AudioAsrSuperServiceDelegate> receiver,
    std::function<void(IflyDictationPress &)> ended, QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_ended(std::move(ended))
    , m_press(context.scheduler, this, SocketWording,
          { .released = [this] { return m_isEnd; },
              .dropAudio = [this] { dropAudio(); },
              .dropSocket = [this] { dropWebSocket(); },
              .reconnect = [this] { reConnectWebSocket(); },
              .ended = [this] { end(); } })
{
    // m_press begins first because requestWebSocket already uses its limits for the new socket.
    m_press.begin(context.settings, SocketSettingsGroup, std::move(receiver));
    createTimer();
    requestWebSocket();
}

// Destroying a press does not call m_ended: only the clock and the socket are let go. Both must
// happen here, while the fields their callbacks touch still exist.
IflyDictationPress::~IflyDictationPress()
{
    stopTimer();
    dropWebSocket();
}

// Audio that comes while the connection opens, or after the utterance's last frame, stays in
// m_buffer until a later connection can carry it. After the release or a give-up it is ignored.
void IflyDictationPress::takeAudio(const QByteArray &pcm)
{
    if (m_isEnd || m_press.gaveUp() || pcm.isEmpty())
        return;
    m_buffer += pcm;
    sendBufferedFrames();
}

// Works once; a repeated call returns at the top. An open connection with speech on it gets its
// last frame here. If the connection is still opening, webSocketDidOpen sends what waits, and if
// the last frame has already gone, only the wait for the answer is left.
void IflyDictationPress::release()
{
    if (m_isEnd)
        return;
    // Set before anything is closed or ended, since m_press asks for it through its released
    // callback and the close handler chooses between ending and reconnecting by it.
    m_isEnd = true;
    stopTimer();
    if (m_press.gaveUp()) {
        m_press.endWithoutFinalResult();
        return;
    }
    if (isOpen() && !m_utteranceClosing) {
        if (!m_firstFrameSent) {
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

// Several paths can lead here, and the flag lets m_ended run once at most. It is set before the
// call so that the owner already sees hasEnded() as true.
void IflyDictationPress::end()
{
    if (m_hasEnded)
        return;
    m_hasEnded = true;
    m_ended(*this);
}

bool IflyDictationPress::isOpen() const
{
    return m_webSocket && m_webSocket->state() == QAbstractSocket::ConnectedState;
}

// Cuts the buffer into whole frames and leaves the rest for more audio: of 3000 bytes two frames
// of 1280 go out and 440 bytes stay. After the last frame nothing may follow on the same
// connection, hence the check of m_utteranceClosing.
void IflyDictationPress::sendBufferedFrames()
{
    if (!isOpen() || m_utteranceClosing || m_press.gaveUp())
        return;
    while (m_buffer.size() >= FrameBytes) {
        const QByteArray audio = m_buffer.left(FrameBytes);
        m_buffer.remove(0, FrameBytes);
        // The flag is reset for each connection, so the next utterance again opens with a first
        // frame carrying the account and the language settings.
        if (m_firstFrameSent) {
            sendFrame(IflyDictationRequest::middleFrame(audio));
        } else {
            sendFirstAudio(audio);
            m_firstFrameSent = true;
        }
    }
}

void IflyDictationPress::sendFirstAudio(const QByteArray &audio)
{
    const LanguageManger &language = m_context.language;
    sendFrame(IflyDictationRequest::firstFrame(m_context.settings.value(QStringLiteral("iflytek/appId")),
        language.audioLanguage(), language.enablePtt(), audio));
}

void IflyDictationPress::sendLastAudio()
{
    sendFrame(IflyDictationRequest::lastFrame());
}

void IflyDictationPress::sendFrame(const QByteArray &frame)
{
    // A frame for a connection that is not open is dropped.
    if (isOpen())
        m_webSocket->sendBinaryMessage(frame);
}

// Replaces the connection and resets the four flags that describe it. m_buffer is left alone:
// speech gathered between two connections goes out on the new one.
void IflyDictationPress::requestWebSocket()
{
    dropWebSocket();
    m_webSocketOpened = false;
    m_firstFrameSent = false;
    m_utteranceClosing = false;
    m_finalReceived = false;
    // The address is built anew for each connection because the current time is part of what is
    // signed.
    const ServiceSettings &settings = m_context.settings;
    const QString scheme = settings.value(QStringLiteral("iflytek/scheme"), QStringLiteral("wss"));
    // Already encoded: QUrl must keep it as it is.
    const QNetworkRequest request(QUrl(
        IflyDictationRequest::signedUrlText(scheme, IflyDictationAccount::fromSettings(settings), rv_rfc1123String()),
        QUrl::TolerantMode));

    auto *socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
    socket->setSslConfiguration(TlsTrust::configuration(settings));
    m_press.limits().applyTo(*socket);
    connect(socket, &QWebSocket::connected, this, [this, socket] { webSocketDidOpen(socket); });
    connect(socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this,
        [this, socket] { webSocketDidFail(socket); });
    connect(socket, &QWebSocket::disconnected, this, [this, socket] { webSocketDidClose(socket); });
    // Text and binary messages carry the same JSON, so both end in one handler as UTF-8 bytes.
    connect(socket, &QWebSocket::textMessageReceived, this,
        [this, socket](const QString &message) { webSocketDidReceiveMessage(socket, message.toUtf8()); });
    connect(socket, &QWebSocket::binaryMessageReceived, this,
        [this, socket](const QByteArray &message) { webSocketDidReceiveMessage(socket, message); });
    // Must precede open(): a handler whose socket is not m_webSocket returns at once, so an early
    // signal would be lost.
    m_webSocket = socket;
    // The timeout, 60000 ms unless set otherwise, concerns only the socket it was started for. If
    // that one has been replaced or is connected by then, nothing happens.
    m_context.scheduler.after(
        settings.intValue(QStringLiteral("iflytek/connectTimeoutMs"), 60000), socket, [this, socket] {
            if (socket == m_webSocket && socket->state() != QAbstractSocket::ConnectedState) {
                AppLog("---didFailWithError:%s---", "the connection did not open in time");
                m_press.giveUp("the connection failed");
            }
        });
    socket->open(request);
}

void IflyDictationPress::dropWebSocket()
{
    if (!m_webSocket)
        return;
    // Its late answers and its close belong to no utterance any more.
    QWebSocket *socket = m_webSocket;
    // Cleared and disconnected before abort(), which can emit disconnected at once;
    // webSocketDidClose would otherwise take the deliberate drop for a close by the peer and
    // reconnect.
    m_webSocket = nullptr;
    socket->disconnect(this);
    socket->abort();
    // Deleted later, because the drop can be reached from one of the socket's own signals.
    socket->deleteLater();
}

void IflyDictationPress::createTimer()
{
    stopTimer();
    m_timerStart = m_context.scheduler.after(FirstTickMs, this, [this] {
        // The single shot has fired, so its token is forgotten and stopTimer has only the
        // repeating timer to cancel.
        m_timerStart = 0;
        timeSource();
        m_timer = m_context.scheduler.every(TickMs, this, [this] { timeSource(); });
    });
}

void IflyDictationPress::dropAudio()
{
    m_buffer.clear();
    stopTimer();
}

// A token of 0 means no timer, which makes a second call harmless.
void IflyDictationPress::stopTimer()
{
    if (m_timerStart)
        m_context.scheduler.cancel(m_timerStart);
    if (m_timer)
        m_context.scheduler.cancel(m_timer);
    m_timerStart = 0;
    m_timer = 0;
}

// Ends a long utterance while the key is still held. At tick 55 the last frame goes out; the final
// answer then closes the connection, and webSocketDidClose opens the next one. Without a first
// frame on the connection there is no utterance to end.
void IflyDictationPress::timeSource()
{
    if (++m_timeIndex < UtteranceTicks)
        return;
    m_timeIndex = 0;
    if (isOpen() && !m_utteranceClosing && m_firstFrameSent) {
        sendLastAudio();
        m_utteranceClosing = true;
    }
    m_buffer.clear();
}

void IflyDictationPress::webSocketDidOpen(QWebSocket *socket)
{
    if (socket != m_webSocket)
        return;
    m_webSocketOpened = true;
    // The address carries the signature: only its scheme, host and path are logged.
    AppLog("【webSocket】连接成功：%s",
        qUtf8Printable(socket->requestUrl().adjusted(QUrl::RemoveQuery).toString(QUrl::FullyEncoded)));
    // The waiting frames go before the last frame, since m_utteranceClosing would hold them back.
    // This call also decides whether m_firstFrameSent is true below.
    sendBufferedFrames();
    if (!m_isEnd)
        return;
    // The key was released while the connection opened: its speech still goes out.
    if (m_firstFrameSent) {
        sendLastAudio();
        m_utteranceClosing = true;
    } else {
        // Less than one frame was spoken, so no answer is due; the close leads to
        // webSocketDidClose, which ends the press.
        socket->close();
    }
}

void IflyDictationPress::webSocketDidFail(QWebSocket *socket)
{
    if (socket != m_webSocket)
        return;
    AppLog("---didFailWithError:%s---", qUtf8Printable(socket->errorString()));
    m_press.giveUp("the connection failed");
}

void IflyDictationPress::webSocketDidClose(QWebSocket *socket)
{
    if (socket != m_webSocket)
        return;
    AppLog("close socket ---%s---", __func__);
    // Asked first, because a connection closed for its size must not be taken for an early close
    // and be opened again.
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

// Serves both a finished utterance and m_press's reconnect callback, so it checks for itself
// whether the press gave up or has nothing left to send.
void IflyDictationPress::reConnectWebSocket()
{
    if (m_press.gaveUp())
        return;
    if (m_isEnd && m_buffer.size() < FrameBytes) {
        m_press.endAfterClose();
        return;
    }
    requestWebSocket();
    // release() does its work only once, so the wait for the final result is started here for the
    // new connection.
    if (m_isEnd)
        m_press.awaitFinalResult();
}

void IflyDictationPress::webSocketDidReceiveMessage(QWebSocket *socket, const QByteArray &message)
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

// An answer with an error code is only logged; the connection and the utterance flags stay as they
// are. Otherwise m_press decides whether there is text to pass on, and an empty optional means the
// receiver is not called.
void IflyDictationPress::resultDictionary(const IflyDictationResult &result)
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
        // Set before the close, because webSocketDidClose reads it to tell a finished utterance
        // from an early close.
        m_finalReceived = true;
        m_webSocket->close();
    }
    const auto &receiver = m_press.receiver();
    if (text && receiver)
        receiver->backAudioIdentificationText(*text, static_cast<AsrResultType>(result.type));
}
