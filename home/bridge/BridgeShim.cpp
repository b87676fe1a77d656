#include "home/bridge/BridgeShim.h"

#include "home/web/StartScript.h"

#include <QFile>

namespace BridgeShim
{
namespace
{

const char MessageEvent[] = "deskloom-page-message";

QString webChannelSource()
{
    QFile file(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
    file.open(QIODevice::ReadOnly);
    return QString::fromUtf8(file.readAll());
}

QString pageWorldSource()
{
    return QStringLiteral(R"JS((function () {
  function handler(name) {
    return { postMessage: function (body) {
      var text;
      try { text = JSON.stringify(body === undefined ? null : body); } catch (e) { return; }
      document.dispatchEvent(new CustomEvent('%1', { detail: JSON.stringify({ name: name, body: text }) }));
    } };
  }
  window.webkit = window.webkit || {};
  window.webkit.messageHandlers = { CefViewQuery: handler('CefViewQuery'), PlaySound: handler('PlaySound') };
})();)JS")
        .arg(QLatin1String(MessageEvent));
}

// The messages go one after the other, and only a few at a time: the next when the
// application has read an earlier one. A file offer longer than a part goes as its address
// in parts, one after the other, each with its offer's number, its index and the length of
// the address. The numbers start anywhere, so that a late part of the page before a reload
// is never taken for one of the next page's. A page that posts faster, or posts more than a
// body may hold, loses the rest here, in its own process, and the application is told once.
QString applicationWorldSource(const Limits &limits)
{
    return QStringLiteral(R"JS((function () {
%1
  var longest = { CefViewQuery: %4, PlaySound: %5 }, partCharacters = %6;
  var mostHeld = %7, mostHeldCharacters = %8, mostSent = %9, mostSentCharacters = %10;
  var queue = [], queuedCharacters = 0, sent = 0, sentCharacters = 0;
  var bridge = null, told = {}, nextOffer = crypto.getRandomValues(new Uint32Array(1))[0];
  function tell(reason) {
    if (!bridge || told[reason]) return;
    told[reason] = true;
    bridge.Dropped(reason);
  }
  function nextSize() {
    var message = queue[0];
    return message.text === undefined ? message.body.length
                                      : Math.min(partCharacters, message.text.length - message.at);
  }
  function pump() {
    while (bridge && queue.length
           && (sent === 0 || (sent < mostSent && sentCharacters + nextSize() <= mostSentCharacters))) {
      var message = queue[0], args = [message.body], method = message.name;
      if (message.text !== undefined) {
        var part = message.text.slice(message.at, message.at + partCharacters);
        args = [JSON.stringify({ offer: message.offer, index: message.index++, length: message.text.length }), part];
        method = 'OfferPart';
        message.at += part.length;
      }
      if (message.text === undefined || message.at === message.text.length) {
        queue.shift();
        queuedCharacters -= message.body.length;
      }
      var size = args[args.length - 1].length;
      ++sent;
      sentCharacters += size;
      args.push(function () { --sent; sentCharacters -= size; pump(); });
      bridge[method].apply(bridge, args);
    }
  }
  document.addEventListener('%2', function (event) {
    if (typeof event.detail !== 'string') return;
    var message;
    try { message = JSON.parse(event.detail); } catch (e) { return; }
    if (!message || typeof message.body !== 'string' || !longest.hasOwnProperty(message.name)) return;
    var size = message.body.length;
    if (size > longest[message.name]) { tell('too long'); return; }
    var held = queue.length + sent;
    if (held >= mostHeld || (held > 0 && queuedCharacters + sentCharacters + size > mostHeldCharacters)) {
      tell('too many');
      return;
    }
    if (message.name === 'PlaySound' && size > partCharacters) {
      var address = JSON.parse(message.body);
      if (typeof address === 'string' && /^data:/i.test(address))
        message.text = address, message.at = 0, message.index = 0, message.offer = nextOffer++;
    }
    queue.push(message);
    queuedCharacters += size;
    pump();
  });
  new QWebChannel(qt.webChannelTransport, function (channel) {
    bridge = channel.objects.%3;
    pump();
  });
})();)JS")
        .arg(webChannelSource(), QLatin1String(MessageEvent), QLatin1String(ObjectName),
            QString::number(limits.request), QString::number(limits.offer), QString::number(limits.part),
            QString::number(MostHeld), QString::number(MostHeldCharacters), QString::number(MostSent),
            QString::number(MostSentCharacters));
}

} // namespace

QList<QWebEngineScript> scripts(const Limits &limits)
{
    return {
        documentStartScript(QStringLiteral("deskloom-bridge-channel"), applicationWorldSource(limits),
            QWebEngineScript::ApplicationWorld),
        documentStartScript(QStringLiteral("deskloom-bridge-handlers"), pageWorldSource(), QWebEngineScript::MainWorld),
    };
}

} // namespace BridgeShim
