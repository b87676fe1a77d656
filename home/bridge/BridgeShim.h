#pragma once

#include <QList>
#include <QWebEngineScript>

// The scripts that give a page window.webkit.messageHandlers.CefViewQuery and .PlaySound.
// The page's world only posts a DOM event holding a JSON text; the web channel lives in the
// application's world, out of the page's reach, and queues what is posted before it is up.
// Main frame only.
namespace BridgeShim
{
// The name the channel publishes the bridge object under.
inline constexpr char ObjectName[] = "deskloomBridge";
QList<QWebEngineScript> scripts();
} // namespace BridgeShim
