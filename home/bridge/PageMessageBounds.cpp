/*
 * Filters page messages by name, then by rate, then by length, and logs a refusal with the page
 * and the body. The limits are also handed out through limits().
 */
#include "home/bridge/PageMessageBounds.h"

#include "base/util/Scheduler.h"
#include "home/web/RefusalLog.h"

#include <QUrl>

PageMessageBounds::PageMessageBounds(qsizetype longestOffer)
    // An offer's body is its address as a JSON text, in quotes.
    : m_limits { .request = LongestRequest, .offer = longestOffer + 2, .part = OfferPart }
    , m_budget(MessageBurst, MessagesPerSecond, Scheduler::shared())
{
}

bool PageMessageBounds::mayTake(const QString &name, const QString &body, RefusalLog &refusals, const QUrl &page)
{
    // A notice spends nothing from the budget, and one with an unknown reason is ignored without a
    // log line.
    if (name == QLatin1String("Dropped")) {
        if (body == QLatin1String("too long"))
            refusals.refused(QStringLiteral("Messages longer than a page may send, dropped in the page"), page, body);
        else if (body == QLatin1String("too many"))
            refusals.refused(QStringLiteral("Messages past those held at a time, dropped in the page"), page, body);
        return false;
    }
    const bool request = name == QLatin1String("CefViewQuery");
    if (!request && name != QLatin1String("PlaySound") && name != QLatin1String("OfferPart"))
        return false;
    // Taken before the length test, so an overlong message still counts towards the rate, while an
    // unknown name does not.
    if (!m_budget.take()) {
        refusals.refused(QStringLiteral("Message past the number a page may send, not taken"), page, body);
        return false;
    }
    // A longer file offer comes in parts.
    if (body.size() > (request ? m_limits.request : m_limits.part)) {
        refusals.refused(QStringLiteral("Message longer than a page may send, not taken"), page, body);
        return false;
    }
    return true;
}
