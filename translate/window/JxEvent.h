#pragma once

#include <QPoint>
#include <Qt>

#include <QtGlobal>

// The kinds of pointer event a monitor reports, numbered as the event masks count them.
enum class JxEventType : unsigned {
    LeftMouseDown = 1,
    LeftMouseUp = 2,
    RightMouseDown = 3,
    RightMouseUp = 4,
    MouseMoved = 5,
    LeftMouseDragged = 6,
    RightMouseDragged = 7,
    OtherMouseDown = 25,
    OtherMouseUp = 26,
    OtherMouseDragged = 27,
};

// A set of event kinds: bit n stands for the kind numbered n (32 is a move, 8 a right
// press, 10 a left or right press).
using JxEventMask = quint64;

constexpr JxEventMask jxEventMaskOf(JxEventType type)
{
    return JxEventMask(1) << unsigned(type);
}

namespace JxEventMasks
{
constexpr JxEventMask LeftMouseDown = jxEventMaskOf(JxEventType::LeftMouseDown);
constexpr JxEventMask LeftMouseUp = jxEventMaskOf(JxEventType::LeftMouseUp);
constexpr JxEventMask RightMouseDown = jxEventMaskOf(JxEventType::RightMouseDown);
constexpr JxEventMask RightMouseUp = jxEventMaskOf(JxEventType::RightMouseUp);
constexpr JxEventMask MouseMoved = jxEventMaskOf(JxEventType::MouseMoved);
constexpr JxEventMask LeftMouseDragged = jxEventMaskOf(JxEventType::LeftMouseDragged);
constexpr JxEventMask RightMouseDragged = jxEventMaskOf(JxEventType::RightMouseDragged);
constexpr JxEventMask OtherMouseDown = jxEventMaskOf(JxEventType::OtherMouseDown);
constexpr JxEventMask OtherMouseUp = jxEventMaskOf(JxEventType::OtherMouseUp);
constexpr JxEventMask OtherMouseDragged = jxEventMaskOf(JxEventType::OtherMouseDragged);
} // namespace JxEventMasks

// One pointer event as a monitor hands it on.
struct JxEvent {
    JxEventType type = JxEventType::MouseMoved;
    // On the desktop, in the application's coordinates (Qt's device-independent pixels).
    QPoint position;
    // The button pressed or released; none for moves and drags.
    Qt::MouseButton button = Qt::NoButton;
    Qt::KeyboardModifiers modifiers;

    bool operator==(const JxEvent &) const = default;
};
