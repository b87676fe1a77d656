#pragma once

#include "base/util/Scheduler.h"
#include "home/ports/SelectionTranslation.h"
#include "home/window/SelectionMonitor.h"
#include "platform/fake/FakeGlobalInput.h"

namespace testsupport
{

// A main window's selection monitor that never offers anything: selection translation off.
struct QuietSelectionMonitor {
    platform::FakeGlobalInput input;
    NullSelectionTranslation translation;

    SelectionMonitor::Dependencies dependencies()
    {
        return { .input = input,
            .transOpen = [] { return false; },
            .translation = translation,
            .scheduler = Scheduler::shared() };
    }
};

} // namespace testsupport
