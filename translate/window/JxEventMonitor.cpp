/*
 * Turns two sources of pointer input into the same JxEvent: an event filter on the application
 * object and a listener at the platform's GlobalInput. Both sort the event with typeOf, test it
 * against the mask with watches and then call the handler. start clears whatever is installed and
 * picks the sources by type; stop and the destructor clear them again. The listener carries copies
 * of mask and handler, while the filter copies the mask but asks the monitor for the handler at
 * each event.
 */
#include "translate/window/JxEventMonitor.h"

#include "platform/GlobalInput.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>

namespace
{

enum class PointerAction { Press, Release, Move };

// Presses and releases go by the button alone, and one that is neither left nor right counts as
// other. Moves go by the held buttons, left before right before the rest: a move with left and
// right both held is a LeftMouseDragged.
JxEventType typeOf(PointerAction action, Qt::MouseButton button, Qt::MouseButtons held)
{
    if (action != PointerAction::Move) {
        const bool press = action == PointerAction::Press;
        if (button == Qt::LeftButton)
            return press ? JxEventType::LeftMouseDown : JxEventType::LeftMouseUp;
        if (button == Qt::RightButton)
            return press ? JxEventType::RightMouseDown : JxEventType::RightMouseUp;
        return press ? JxEventType::OtherMouseDown : JxEventType::OtherMouseUp;
    }
    if (held & Qt::LeftButton)
        return JxEventType::LeftMouseDragged;
    if (held & Qt::RightButton)
        return JxEventType::RightMouseDragged;
    return held == Qt::NoButton ? JxEventType::MouseMoved : JxEventType::OtherMouseDragged;
}

// With mask 10 a left press gives 10 & 2 = 2 and passes, while a move gives 10 & 32 = 0 and does
// not.
bool watches(JxEventMask mask, JxEventType type)
{
    return (mask & jxEventMaskOf(type)) != 0;
}

// The session reports the pointer in the screen's own pixels.
QPoint applicationPosition(QPoint nativePosition)
{
    // Without an application or a screen the ratio is 1 and the position stays as it came. At
    // ratio 2, (300, 200) becomes (150, 100).
    const QScreen *primary = qGuiApp ? QGuiApplication::primaryScreen() : nullptr;
    const qreal ratio = primary ? primary->devicePixelRatio() : 1.0;
    return ratio == 1.0 ? nativePosition : (QPointF(nativePosition) / ratio).toPoint();
}

// The listener is registered by two coarse kinds only, so its callback still has to test the exact
// type. Mask 10 asks for Buttons alone; mask 0 gives 0, on which startGlobal registers nothing.
unsigned inputKindsFor(JxEventMask mask)
{
    constexpr JxEventMask buttons = JxEventMasks::LeftMouseDown | JxEventMasks::LeftMouseUp
        | JxEventMasks::RightMouseDown | JxEventMasks::RightMouseUp | JxEventMasks::OtherMouseDown
        | JxEventMasks::OtherMouseUp;
    constexpr JxEventMask motion = JxEventMasks::MouseMoved | JxEventMasks::LeftMouseDragged
        | JxEventMasks::RightMouseDragged | JxEventMasks::OtherMouseDragged;
    unsigned kinds = 0;
    if (mask & buttons)
        kinds |= platform::GlobalInput::Buttons;
    if (mask & motion)
        kinds |= platform::GlobalInput::Motion;
    return kinds;
}

// The application's own pointer events, looked at where they reach a window: each event
// reaches exactly one window before that window hands it to a widget.
class LocalMonitor : public QObject
{
public:
    LocalMonitor(const JxEventMonitor &monitor, JxEventMask mask)
        : m_monitor(monitor)
        , m_mask(mask)
    {
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A filter on the application sees the events of every object. Passing over all but
        // QWindow objects keeps one click from being reported again for the widgets it is handed
        // to.
        if (!watched->isWindowType())
            return false;
        PointerAction action;
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            action = PointerAction::Press;
            break;
        case QEvent::MouseButtonRelease:
            action = PointerAction::Release;
            break;
        case QEvent::MouseMove:
            action = PointerAction::Move;
            break;
        default:
            return false;
        }
        const auto *mouse = static_cast<const QMouseEvent *>(event);
        // A release leaves its button out of the held ones; a press already has it.
        const Qt::MouseButtons held = action == PointerAction::Move ? mouse->buttons() : Qt::MouseButtons();
        const JxEvent reported { typeOf(action, mouse->button(), held), mouse->globalPosition().toPoint(),
            action == PointerAction::Move ? Qt::NoButton : mouse->button(), mouse->modifiers() };
        if (!watches(m_mask, reported.type) || !m_monitor.handler())
            return false;
        // The handler may stop the monitor and so delete this filter: nothing of it is
        // touched after the call.
        const JxEventMonitor::Handler handler = m_monitor.handler();
        handler(reported);
        return false;
    }

private:
    // The monitor owns this filter, so the reference holds for as long as the filter exists.
    const JxEventMonitor &m_monitor;
    JxEventMask m_mask;
};

} // namespace

// The other factories end here. Nothing is installed until the caller calls start.
std::unique_ptr<JxEventMonitor> JxEventMonitor::monitorWithType(
    platform::GlobalInput &input, quint64 type, JxEventMask mask, Handler handler)
{
    auto monitor = std::make_unique<JxEventMonitor>(input);
    monitor->setType(type);
    monitor->setMask(mask);
    monitor->setHandler(std::move(handler));
    return monitor;
}

std::unique_ptr<JxEventMonitor> JxEventMonitor::localMonitorWithEvent(
    platform::GlobalInput &input, JxEventMask mask, Handler handler)
{
    return monitorWithType(input, Local, mask, std::move(handler));
}

std::unique_ptr<JxEventMonitor> JxEventMonitor::globalMonitorWithEvent(
    platform::GlobalInput &input, JxEventMask mask, Handler handler)
{
    return monitorWithType(input, Global, mask, std::move(handler));
}

std::unique_ptr<JxEventMonitor> JxEventMonitor::bothMonitorWithEvent(
    platform::GlobalInput &input, JxEventMask mask, Handler handler)
{
    return monitorWithType(input, Both, mask, std::move(handler));
}

JxEventMonitor::JxEventMonitor(platform::GlobalInput &input)
    : m_input(input)
{
}

JxEventMonitor::~JxEventMonitor()
{
    // The listener's callback does not depend on this object's lifetime, so it has to be removed
    // explicitly.
    stop();
}

void JxEventMonitor::start()
{
    // Without this a second start would overwrite the listener's number, and the first listener
    // could no longer be removed.
    stop();
    // The two tests overlap on purpose: type 0 passes only the first, 1 only the second, and 2 or
    // a value such as 7 passes both.
    if (m_type != Global)
        startLocal();
    if (m_type != Local)
        startGlobal();
}

void JxEventMonitor::startLocal()
{
    // With no application object there is nothing to filter, and localMonitor() stays null even
    // after start.
    QCoreApplication *application = QCoreApplication::instance();
    if (!application)
        return;
    m_localMonitor = std::make_unique<LocalMonitor>(*this, m_mask);
    application->installEventFilter(m_localMonitor.get());
}

void JxEventMonitor::startGlobal()
{
    const unsigned kinds = inputKindsFor(m_mask);
    // m_globalMonitor stays 0 here, which stop takes as nothing to remove.
    if (kinds == 0)
        return;
    // The global monitor keeps the handler and the mask it started with.
    m_globalMonitor
        = m_input.addListener(kinds, [mask = m_mask, handler = m_handler](const platform::InputEvent &input) {
              // Motion keeps this starting value; an input type other than these three is dropped
              // before an event is built.
              PointerAction action = PointerAction::Move;
              if (input.type == platform::InputEventType::ButtonDown)
                  action = PointerAction::Press;
              else if (input.type == platform::InputEventType::ButtonUp)
                  action = PointerAction::Release;
              else if (input.type != platform::InputEventType::Motion)
                  return;
              const JxEvent reported { typeOf(action, input.button, input.buttons), applicationPosition(input.position),
                  action == PointerAction::Move ? Qt::NoButton : input.button, input.modifiers };
              if (watches(mask, reported.type) && handler)
                  handler(reported);
          });
}

void JxEventMonitor::stop()
{
    // Deleting the filter takes it off the application's list.
    m_localMonitor.reset();
    // Setting the number back to 0 makes a repeated stop remove nothing.
    if (m_globalMonitor != 0) {
        m_input.removeListener(m_globalMonitor);
        m_globalMonitor = 0;
    }
}
