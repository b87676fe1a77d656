#include "device/firmware/OtaEventTarget.h"

#include <QCoreApplication>
#include <QEvent>

#if defined(__SANITIZE_THREAD__)
#include <sanitizer/tsan_interface.h>
#endif

namespace
{

QEvent::Type pokeType()
{
    static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

// Qt's event queue is not instrumented: tell the thread checker that a poke orders what
// came before it on the poking thread before what its callback does.
void posting(OtaEventTarget *target)
{
#if defined(__SANITIZE_THREAD__)
    __tsan_release(target);
#else
    Q_UNUSED(target);
#endif
}

void received(OtaEventTarget *target)
{
#if defined(__SANITIZE_THREAD__)
    __tsan_acquire(target);
#else
    Q_UNUSED(target);
#endif
}

} // namespace

OtaEventTarget::OtaEventTarget(std::function<void()> onPoke)
    : m_onPoke(std::move(onPoke))
{
    pokeType();
}

void OtaEventTarget::poke()
{
    QEvent *event = new QEvent(pokeType());
    posting(this);
    QCoreApplication::postEvent(this, event);
}

void OtaEventTarget::customEvent(QEvent *)
{
    // Only pokes are posted to this object.
    received(this);
    m_onPoke();
}
