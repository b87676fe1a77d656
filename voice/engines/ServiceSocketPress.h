#pragma once

#include "base/util/Scheduler.h"
#include "voice/engines/ServiceSocketLimits.h"

#include <QString>
#include <QtGlobal>

#include <functional>
#include <memory>
#include <optional>

class AudioAsrSuperServiceDelegate;
class QObject;
class ServiceSettings;

// One key press on a speech service's WebSocket, bounded whatever the peer does: it holds
// the press's limits, its count of early reconnections, the pending reconnection and the
// deadline of the final result, how much text the press shows and whether text came since
// the last final result, and the receiver of its text, which stays the press's own when the
// next press has another. The engine keeps its socket, audio and clock, and is told through
// hooks what to do with them. When the press ends without the final result, its receiver
// gets a final result with no text of its own, once, and only if text came since the last
// one.
class ServiceSocketPress
{
public:
    // How the log names the service and what it does: "<service> sent a message of more
    // than N bytes", "<service> <closedEarly>: reconnecting in N ms", "<recognition> stops
    // for this press: <reason>", with <keepsClosing> as the reason after the last retry.
    struct Wording {
        const char *service;
        const char *recognition;
        const char *closedEarly;
        const char *keepsClosing;
    };

    struct Hooks {
        // The key was released.
        std::function<bool()> released;
        // Nothing more is sent in this press: buffered audio goes, the clock stops.
        std::function<void()> dropAudio;
        // The socket goes without waiting for its close.
        std::function<void()> dropSocket;
        // The delayed reconnection is due.
        std::function<void()> reconnect;
        // Optional: the press has nothing more to say; may come more than once.
        std::function<void()> ended = {};
    };

    // The scheduled work runs in `context`.
    ServiceSocketPress(Scheduler &scheduler, QObject *context, Wording wording, Hooks hooks);
    ~ServiceSocketPress();
    ServiceSocketPress(const ServiceSocketPress &) = delete;
    ServiceSocketPress &operator=(const ServiceSocketPress &) = delete;

    // A new press: its limits read from the settings group, nothing of the last one pending;
    // all of its text goes to `receiver`.
    void begin(
        const ServiceSettings &settings, const QString &group, std::shared_ptr<AudioAsrSuperServiceDelegate> receiver);

    const ServiceSocketLimits &limits() const { return m_limits; }
    const std::shared_ptr<AudioAsrSuperServiceDelegate> &receiver() const { return m_receiver; }
    // Recognition stopped for this press: nothing more is sent.
    bool gaveUp() const { return m_gaveUp; }

    // Stops recognition for this press without a word in the log.
    void stopQuietly() { m_gaveUp = true; }
    void giveUp(const char *reason);
    // The peer sent a message over the limit.
    void giveUpForSize();
    // The peer closed the connection early: a new one follows after a delay that doubles
    // each time, up to the press's cap, after which the press gives up.
    void reconnectAfterEarlyClose();
    void cancelReconnect() { cancel(m_reconnect); }
    // After the release: without the final result in time, the socket goes and the press ends.
    void awaitFinalResult();
    // The connection closed after the release: the press ends without waiting any longer.
    void endAfterClose();
    void endWithoutFinalResult();
    // A result of the type the receiver knows (AsrResultType) came. Returns the text that the
    // receiver gets, or nothing when the result is dropped: once a result would take the
    // press's text past its cap, the press keeps the text it shows, and of the results that
    // follow only the final ones go on, without their text.
    std::optional<QString> resultArrived(bool final, qint64 type, const QString &text);
    // The press reached its cap on text: its results are dropped.
    bool textCapped() const { return m_textCapped; }

private:
    void cancel(Scheduler::Token &token);
    // Counts the result's text as the receiver shows it, unless that passes the cap.
    bool fitsText(qint64 type, const QString &text);

    Scheduler &m_scheduler;
    QObject *m_context;
    Wording m_wording;
    Hooks m_hooks;
    ServiceSocketLimits m_limits;
    std::shared_ptr<AudioAsrSuperServiceDelegate> m_receiver;
    bool m_gaveUp = false;
    bool m_textSinceFinal = false;
    bool m_textCapped = false;
    // The press's text shown before its last piece, which a replacing result takes the place of.
    qsizetype m_settledCharacters = 0;
    qsizetype m_lastPieceCharacters = 0;
    int m_earlyReconnects = 0;
    Scheduler::Token m_reconnect = 0;
    Scheduler::Token m_finalResultDeadline = 0;
};
