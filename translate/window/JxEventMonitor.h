#pragma once

#include "translate/window/JxEvent.h"

#include <QObject>

#include <functional>
#include <memory>

namespace platform
{
class GlobalInput;
}

// Watches pointer events of the kinds in a mask and hands each to a handler, on the main
// thread. A local monitor sees the events of this application's windows and never takes
// them from those windows; a global one sees the events of every other application.
// Made stopped; start and stop may follow each other any number of times, and changed
// fields count from the next start. Main thread only.
class JxEventMonitor
{
public:
    using Handler = std::function<void(const JxEvent &event)>;
    // 0 local, 1 global, any other value both.
    enum Type : quint64 { Local = 0, Global = 1, Both = 2 };

    static std::unique_ptr<JxEventMonitor> monitorWithType(
        platform::GlobalInput &input, quint64 type, JxEventMask mask, Handler handler);
    static std::unique_ptr<JxEventMonitor> localMonitorWithEvent(
        platform::GlobalInput &input, JxEventMask mask, Handler handler);
    static std::unique_ptr<JxEventMonitor> globalMonitorWithEvent(
        platform::GlobalInput &input, JxEventMask mask, Handler handler);
    static std::unique_ptr<JxEventMonitor> bothMonitorWithEvent(
        platform::GlobalInput &input, JxEventMask mask, Handler handler);

    explicit JxEventMonitor(platform::GlobalInput &input);
    // Stops: nothing reaches a handler after its monitor is gone.
    ~JxEventMonitor();
    JxEventMonitor(const JxEventMonitor &) = delete;
    JxEventMonitor &operator=(const JxEventMonitor &) = delete;

    // Replaces whatever is installed.
    void start();
    void stop();

    JxEventMask mask() const { return m_mask; }
    void setMask(JxEventMask mask) { m_mask = mask; }
    const Handler &handler() const { return m_handler; }
    void setHandler(Handler handler) { m_handler = std::move(handler); }
    quint64 type() const { return m_type; }
    void setType(quint64 type) { m_type = type; }
    // The installed monitors: none, and 0, while stopped.
    const QObject *localMonitor() const { return m_localMonitor.get(); }
    int globalMonitor() const { return m_globalMonitor; }

private:
    void startLocal();
    void startGlobal();

    platform::GlobalInput &m_input;
    JxEventMask m_mask = 0;
    Handler m_handler;
    quint64 m_type = Local;
    std::unique_ptr<QObject> m_localMonitor;
    int m_globalMonitor = 0;
};
