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
