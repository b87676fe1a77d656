/*
 * Forwards calls from the page's script to two callbacks without reading the texts. Three methods
 * share one receiver and tell themselves apart by name; OfferPart has its own. Both callbacks must
 * be set, as neither is checked.
 */
#include "home/bridge/BridgeEndpoint.h"

BridgeEndpoint::BridgeEndpoint(Receiver receiver, PartReceiver partReceiver, QObject *parent)
    : QObject(parent)
    , m_receiver(std::move(receiver))
    , m_partReceiver(std::move(partReceiver))
{
}

void BridgeEndpoint::CefViewQuery(const QString &bodyJson)
{
    m_receiver(QStringLiteral("CefViewQuery"), bodyJson);
}

void BridgeEndpoint::PlaySound(const QString &bodyJson)
{
    m_receiver(QStringLiteral("PlaySound"), bodyJson);
}

void BridgeEndpoint::OfferPart(const QString &headJson, const QString &text)
{
    m_partReceiver(headJson, text);
}

void BridgeEndpoint::Dropped(const QString &reason)
{
    m_receiver(QStringLiteral("Dropped"), reason);
}
