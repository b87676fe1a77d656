#include "home/bridge/BridgeEndpoint.h"

BridgeEndpoint::BridgeEndpoint(Receiver receiver, QObject *parent)
    : QObject(parent)
    , m_receiver(std::move(receiver))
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

void BridgeEndpoint::OfferPart(const QString &part)
{
    m_receiver(QStringLiteral("OfferPart"), part);
}

void BridgeEndpoint::OfferEnd(const QString &part)
{
    m_receiver(QStringLiteral("OfferEnd"), part);
}

void BridgeEndpoint::Dropped(const QString &reason)
{
    m_receiver(QStringLiteral("Dropped"), reason);
}
