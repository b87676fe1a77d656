#include "home/bridge/BridgeShim.h"

#include <QFile>

namespace BridgeShim
{
namespace
{

const char MessageEvent[] = "deskloom-page-message";

QWebEngineScript script(const QString &name, const QString &source, QWebEngineScript::ScriptWorldId world)
{
    QWebEngineScript script;
    script.setName(name);
    script.setSourceCode(source);
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(world);
    script.setRunsOnSubFrames(false);
    return script;
}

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

QString applicationWorldSource()
{
    return QStringLiteral(R"JS((function () {
%1
  var queue = [];
  var bridge = null;
  function send(message) {
    if (message.name === 'CefViewQuery') bridge.CefViewQuery(message.body);
    else if (message.name === 'PlaySound') bridge.PlaySound(message.body);
  }
  document.addEventListener('%2', function (event) {
    if (typeof event.detail !== 'string') return;
    var message;
    try { message = JSON.parse(event.detail); } catch (e) { return; }
    if (!message || typeof message.body !== 'string') return;
    if (bridge) send(message); else queue.push(message);
  });
  new QWebChannel(qt.webChannelTransport, function (channel) {
    bridge = channel.objects.%3;
    queue.splice(0).forEach(send);
  });
})();)JS")
        .arg(webChannelSource(), QLatin1String(MessageEvent), QLatin1String(ObjectName));
}

} // namespace

QList<QWebEngineScript> scripts()
{
    return {
        script(QStringLiteral("deskloom-bridge-channel"), applicationWorldSource(), QWebEngineScript::ApplicationWorld),
        script(QStringLiteral("deskloom-bridge-handlers"), pageWorldSource(), QWebEngineScript::MainWorld),
    };
}

} // namespace BridgeShim
