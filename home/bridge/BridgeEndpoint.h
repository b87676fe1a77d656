#pragma once

#include <QObject>
#include <QString>

#include <functional>

// The one object a page container publishes on its web channel: the two entry points, the
// parts of a long file offer, and the notice of the page's script that it dropped messages;
// nothing else of its own. Bodies arrive as JSON text; a part of an offer as its head in JSON
// (the offer, the part's index, the length of the whole address) and its piece as plain text.
class BridgeEndpoint : public QObject
{
    Q_OBJECT

public:
    using Receiver = std::function<void(const QString &name, const QString &bodyJson)>;
    using PartReceiver = std::function<void(const QString &headJson, const QString &text)>;

    BridgeEndpoint(Receiver receiver, PartReceiver partReceiver, QObject *parent);

    Q_INVOKABLE void CefViewQuery(const QString &bodyJson);
    Q_INVOKABLE void PlaySound(const QString &bodyJson);
    Q_INVOKABLE void OfferPart(const QString &headJson, const QString &text);
    Q_INVOKABLE void Dropped(const QString &reason);

private:
    Receiver m_receiver;
    PartReceiver m_partReceiver;
};
