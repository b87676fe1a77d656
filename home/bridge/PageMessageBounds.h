#pragma once

#include "home/bridge/BridgeShim.h"
#include "home/web/MessageBudget.h"

#include <QString>

class QUrl;
class RefusalLog;

// What a page's messages may cost its container: how many it takes a second, how long one
// may be, and the bounds that the page's bridge script keeps in the page's own process.
class PageMessageBounds
{
public:
    // Messages a page may send at once, and then every second.
    static constexpr int MessageBurst = 500;
    static constexpr int MessagesPerSecond = 100;
    // The longest request body, as JSON text, and the longest message of a file offer: a
    // longer offer comes in parts of this length.
    static constexpr qsizetype LongestRequest = qsizetype(1) << 20;
    static constexpr qsizetype OfferPart = qsizetype(1) << 20;

    // longestOffer: the longest address of a file offer, in characters.
    explicit PageMessageBounds(qsizetype longestOffer);

    const BridgeShim::Limits &limits() const { return m_limits; }
    // Whether the container takes the message, one of the bridge's entry points, now; logs
    // why not. The bridge script's notice of what it dropped is logged and not taken.
    bool mayTake(const QString &name, const QString &body, RefusalLog &refusals, const QUrl &page);

private:
    BridgeShim::Limits m_limits;
    MessageBudget m_budget;
};
