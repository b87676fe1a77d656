#pragma once

#include <QString>

namespace testsupport
{

// A recording stand-in for the application's page bridge: the script, run before a page's
// own scripts, gives the page "CefViewQuery" and "PlaySound" handlers. Every request text
// is kept in window.__requests and answered a moment later with the canned data of its
// path (the text before "?"), in the application's reply envelope. The canned data are
// window.__answers, by path, for a later script to change.
QString pageBridgeStubScript();

} // namespace testsupport
