/*
 * Decides when one press goes on and when it ends, from the results, closes and failures its owner
 * reports. begin clears what the press before left; after that an early close leads to a delayed
 * reconnection or to giving up, and a final result calls off the deadline that awaitFinalResult
 * set. A press that ends without one goes through endWithoutFinalResult, which closes the text
 * still open. Both timers are held as tokens, where 0 means that none is pending.
 */
#include "voice/engines/ServiceSocketPress.h"

#include "base/util/AppLog.h"
#include "voice/engines/AudioAsrSuperServiceDelegate.h"

#include <utility>

ServiceSocketPress::ServiceSocketPress(Scheduler &scheduler, QObject *context, Wording wording, Hooks hooks)
    : m_scheduler(scheduler)
    , m_context(context)
    , m_wording(wording)
    , m_hooks(std::move(hooks))
{
}

ServiceSocketPress::~ServiceSocketPress()
{
    // The scheduled lambdas capture this object but run in a context that may outlive it, so
    // neither may stay pending.
    cancelReconnect();
    cancel(m_finalResultDeadline);
}

void ServiceSocketPress::begin(
    const ServiceSettings &settings, const QString &group, std::shared_ptr<AudioAsrSuperServiceDelegate> receiver)
{
    m_receiver = std::move(receiver);
    m_gaveUp = false;
    m_textSinceFinal = false;
    m_textCapped = false;
    m_settledCharacters = 0;
    m_lastPieceCharacters = 0;
    m_earlyReconnects = 0;
    m_limits = ServiceSocketLimits::fromSettings(settings, group);
    cancelReconnect();
    cancel(m_finalResultDeadline);
}

void ServiceSocketPress::giveUp(const char *reason)
{
    AppLog("%s stops for this press: %s", m_wording.recognition, reason);
    // Set before the hooks run, so that one which asks gaveUp() already gets the new answer. With
    // the key still held the end is not reported here.
    m_gaveUp = true;
    m_hooks.dropAudio();
    cancelReconnect();
    m_hooks.dropSocket();
    if (m_hooks.released())
        endAfterClose();
}

void ServiceSocketPress::giveUpForSize()
{
    AppLog("%s sent a message of more than %lld bytes: the connection is closed", m_wording.service,
        static_cast<long long>(m_limits.maxMessageBytes));
    giveUp("the service's messages are too large");
}

void ServiceSocketPress::reconnectAfterEarlyClose()
{
    const std::optional<int> delay = m_limits.reconnectDelay(m_earlyReconnects);
    if (!delay) {
        giveUp(m_wording.keepsClosing);
        return;
    }
    // Counts over the whole press: a connection that opens in between does not reset it, only
    // begin does.
    ++m_earlyReconnects;
    AppLog("%s %s: reconnecting in %d ms", m_wording.service, m_wording.closedEarly, *delay);
    cancelReconnect();
    m_reconnect = m_scheduler.after(*delay, m_context, [this] {
        m_reconnect = 0;
        m_hooks.reconnect();
    });
}

void ServiceSocketPress::cancel(Scheduler::Token &token)
{
    if (token)
        m_scheduler.cancel(token);
    token = 0;
}

void ServiceSocketPress::awaitFinalResult()
{
    cancel(m_finalResultDeadline);
    m_finalResultDeadline = m_scheduler.after(m_limits.finalResultTimeoutMs, m_context, [this] {
        // The task has fired, so its token is forgotten before anything below could try to cancel
        // it.
        m_finalResultDeadline = 0;
        AppLog("No final result came within %d ms of the release: the connection is closed",
            m_limits.finalResultTimeoutMs);
        cancelReconnect();
        m_hooks.dropSocket();
        endWithoutFinalResult();
    });
}

void ServiceSocketPress::endAfterClose()
{
    cancel(m_finalResultDeadline);
    endWithoutFinalResult();
}

void ServiceSocketPress::endWithoutFinalResult()
{
    if (m_textSinceFinal) {
        // Cleared before the receiver is called, so a second end of the same press reports no
        // second final result.
        m_textSinceFinal = false;
        // Shown as the last piece: a replacing result follows it.
        fitsText(qint64(AsrResultType::FinalResult), QString());
        if (m_receiver)
            m_receiver->backAudioIdentificationText(QString(), AsrResultType::FinalResult);
    }
    if (m_hooks.ended)
        m_hooks.ended();
}

std::optional<QString> ServiceSocketPress::resultArrived(bool final, qint64 type, const QString &text)
{
    // Once capped, later results are no longer measured, so a short one cannot slip in after a
    // long one was dropped.
    if (!m_textCapped && !fitsText(type, text)) {
        m_textCapped = true;
        AppLog("%s sent more text than one press shows (%lld characters): its further results in this press are "
               "dropped",
            m_wording.service, static_cast<long long>(m_limits.maxPressCharacters));
    }
    if (final) {
        m_textSinceFinal = false;
        cancel(m_finalResultDeadline);
        // The text shown so far still ends its utterance.
        return m_textCapped ? QString() : text;
    }
    if (m_textCapped)
        return std::nullopt;
    if ((type == qint64(AsrResultType::ReplacePartialText) || type == qint64(AsrResultType::AppendConfirmedText))
        && !text.isEmpty())
        m_textSinceFinal = true;
    return text;
}

bool ServiceSocketPress::fitsText(qint64 type, const QString &text)
{
    const bool replaces = type == qint64(AsrResultType::ReplacePartialText);
    if (!replaces && type != qint64(AsrResultType::AppendConfirmedText) && type != qint64(AsrResultType::FinalResult))
        return true;
    // A replacing result drops the last piece from the count, any other keeps it. Partial texts of
    // 4 and then 6 characters count as 6; an appended 3 makes 6 settled plus 3; a replacement of 5
    // then gives 6 plus 5, or 11.
    const qsizetype settled = replaces ? m_settledCharacters : m_settledCharacters + m_lastPieceCharacters;
    if (settled + text.size() > m_limits.maxPressCharacters)
        return false;
    m_settledCharacters = settled;
    m_lastPieceCharacters = text.size();
    return true;
}
