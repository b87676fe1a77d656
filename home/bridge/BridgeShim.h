#pragma once

#include <QList>
#include <QWebEngineScript>

// The scripts that give a page window.webkit.messageHandlers.CefViewQuery and .PlaySound.
// The page's world only posts a DOM event holding a JSON text; the web channel lives in the
// application's world, out of the page's reach, and queues what is posted before it is up.
// What the application holds of a page's messages at a time has a bound: a few messages on
// their way, a queue in the page's process, bodies no longer than the limits; the rest is
// dropped there and told once with a "Dropped" message ("too long", "too many"). A long file
// offer goes in parts. Main frame only.
namespace BridgeShim
{
// The name the channel publishes the bridge object under.
inline constexpr char ObjectName[] = "deskloomBridge";

// The longest body, as JSON text, of a request and of a file offer, and the longest part
// of a file offer's address that is sent at once: a longer offer goes in parts to
// "OfferPart", each with a head that ties it to its offer.
struct Limits {
    qsizetype request = 0;
    qsizetype offer = 0;
    qsizetype part = 0;
};

// Messages on their way to the application, unless one alone is larger.
inline constexpr int MostSent = 8;
inline constexpr qsizetype MostSentCharacters = qsizetype(4) << 20;
// Messages queued or on their way, unless one alone is larger.
inline constexpr int MostHeld = 256;
inline constexpr qsizetype MostHeldCharacters = qsizetype(32) << 20;

QList<QWebEngineScript> scripts(const Limits &limits);
} // namespace BridgeShim
