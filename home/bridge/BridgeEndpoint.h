#pragma once

#include <QObject>
#include <QString>

#include <functional>

// The one object a page container publishes on its web channel: the two entry points and
// nothing else of its own. Bodies arrive as JSON text.
class BridgeEndpoint : public QObject
{
    Q_OBJECT

public:
    using Receiver = std::function<void(const QString &name, const QString &bodyJson)>;

    BridgeEndpoint(Receiver receiver, QObject *parent);

    Q_INVOKABLE void CefViewQuery(const QString &bodyJson);
    Q_INVOKABLE void PlaySound(const QString &bodyJson);

private:
    Receiver m_receiver;
};
