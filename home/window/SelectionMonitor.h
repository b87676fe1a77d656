#pragma once

#include "base/util/Scheduler.h"

#include <QObject>

#include <functional>

class SelectionTranslation;

namespace platform
{
class GlobalInput;
}

// Watches left-button drags in the other applications while selection translation is on,
// and offers the translation once a drag has been still for a moment.
class SelectionMonitor : public QObject
{
public:
    // Each drag event starts the wait again.
    static constexpr int SettleDelayMs = 500;

    struct Dependencies {
        platform::GlobalInput &input;
        // The switch of selection translation (LanguageManger transOpen).
        std::function<bool()> transOpen;
        SelectionTranslation &translation;
        Scheduler &scheduler;
    };

    explicit SelectionMonitor(Dependencies dependencies);
    ~SelectionMonitor() override;

    // Drops the monitor held, then watches again when the switch is on.
    void beginGlobalEventMonitor();
    // Offers the translation when the switch is still on.
    void showTranslateWindow();

    bool isMonitoring() const { return m_listener != 0; }

private:
    void stopMonitoring();

    Dependencies m_dependencies;
    int m_listener = 0;
    Scheduler::Token m_pending = 0;
};
