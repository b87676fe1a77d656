#include "device/firmware/OtaEventTarget.h"

#include <QCoreApplication>
#include <QEvent>

namespace
{

QEvent::Type pokeType()
{
    static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

} // namespace

OtaEventTarget::OtaEventTarget(std::function<void()> onPoke)
    : m_onPoke(std::move(onPoke))
{
    pokeType();
}

void OtaEventTarget::poke()
{
    QCoreApplication::postEvent(this, new QEvent(pokeType()));
}

bool OtaEventTarget::event(QEvent *event)
{
    if (event->type() != pokeType())
        return QObject::event(event);
    m_onPoke();
    return true;
}
