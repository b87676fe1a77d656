#include "home/web/OpenedWindowNotes.h"

#include "home/web/StartScript.h"

namespace OpenedWindowNotes
{
namespace
{

const char NoteEvent[] = "deskloom-window-open";
const char TakeFunction[] = "__deskloomTakeOpenedWindows";
// A page that keeps opening windows nobody asks about holds no more than these.
const int MostNotes = 32;

// window.open lives in the page's world; the page may replace it, which only loses its own notes.
QString pageWorldSource()
{
    return QStringLiteral(R"JS((function () {
  var open = window.open;
  window.open = function (url) {
    var address = 'about:blank';
    try { if (url !== undefined && String(url) !== '') address = new URL(String(url), document.baseURI).href; }
    catch (e) {}
    document.dispatchEvent(new CustomEvent('%1', { detail: address }));
    return open.apply(this, arguments);
  };
})();)JS")
        .arg(QLatin1String(NoteEvent));
}

// Registered before any script of the page, so the page cannot keep a click from it.
QString applicationWorldSource()
{
    return QStringLiteral(R"JS((function () {
  var noted = [];
  function note(address) {
    noted.push(address);
    if (noted.length > %3) noted.shift();
  }
  document.addEventListener('%1', function (event) {
    if (typeof event.detail === 'string') note(event.detail);
  });
  function noteLink(event) {
    var link = event.target && event.target.closest ? event.target.closest('a[href], area[href]') : null;
    if (link && typeof link.href === 'string') note(link.href);
  }
  window.addEventListener('click', noteLink, true);
  window.addEventListener('auxclick', noteLink, true);
  window.%2 = function () { return noted.splice(0, noted.length); };
})();)JS")
        .arg(QLatin1String(NoteEvent), QLatin1String(TakeFunction), QString::number(MostNotes));
}

} // namespace

QList<QWebEngineScript> scripts()
{
    return {
        documentStartScript(
            QStringLiteral("deskloom-window-notes"), applicationWorldSource(), QWebEngineScript::ApplicationWorld),
        documentStartScript(QStringLiteral("deskloom-window-open"), pageWorldSource(), QWebEngineScript::MainWorld),
    };
}

QString takeNoted()
{
    return QStringLiteral("typeof window.%1 === 'function' ? window.%1() : []").arg(QLatin1String(TakeFunction));
}

} // namespace OpenedWindowNotes
