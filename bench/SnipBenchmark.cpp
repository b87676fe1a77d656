// The snapshot's two costs a user can feel. Run under an X server of 1920 × 1080:
//   xvfb-run -a -s "-screen 0 1920x1080x24 +extension RECORD" build/bench/deskloom_snip_bench
// StartToWindowsPainted: from the start of a session until every screen is frozen and its
// window has painted the frozen image and the server has it (goal 150 ms).
// UpdateFocusFrame*: one refresh of the magnifier, as every pointer motion makes (goal
// 1 ms); in the middle of the screen and at its corner, where the sample is padded.

#include "bench/PaintCounter.h"
#include "platform/linux/RootWindowScreenCapture.h"
#include "platform/linux/X11ActiveDesktop.h"
#include "platform/linux/X11GlobalInput.h"
#include "tests/platform/linux/X11Pointer.h"
#include "translate/snapshot/Snip.h"
#include "translate/snapshot/SnipViewController.h"
#include "translate/snapshot/SnipWindow.h"
#include "translate/snapshot/SnipWindowController.h"

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QScreen>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <chrono>

namespace
{

void StartToWindowsPainted(benchmark::State &state)
{
    platform::X11GlobalInput input(false);
    platform::RootWindowScreenCapture capture;
    platform::X11ActiveDesktop desktop;
    Snip snip({ .input = input, .capture = capture, .desktop = desktop });
    for (auto _ : state) {
        PaintCounter counter;
        QElapsedTimer timer;
        timer.start();
        snip.startWithCompletion([](std::optional<Image>) {});
        for (const auto &controller : snip.windowControllers())
            controller->snipViewController()->installEventFilter(&counter);
        const int screens = int(snip.windowControllers().size());
        counter.waitForPaints(screens);
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        snip.stop();
        // The server's work of taking the windows away is not the next start's.
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QGuiApplication::sync();
    }
}
BENCHMARK(StartToWindowsPainted)->UseManualTime()->Unit(benchmark::kMillisecond);

void updateFocusFrameAt(benchmark::State &state, QPoint pointer)
{
    platform::RootWindowScreenCapture capture;
    SnipWindowController controller(capture);
    controller.captureWithScreen(QGuiApplication::primaryScreen());
    while (!controller.window()->windowHandle()->isExposed())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    testsupport::X11Pointer x11Pointer;
    x11Pointer.moveTo(pointer);
    QApplication::processEvents();
    SnipViewController &view = *controller.snipViewController();
    view.showAndUpdateFocusView();
    for (auto _ : state)
        view.updateFocusFrame();
}

void UpdateFocusFrameMiddle(benchmark::State &state)
{
    updateFocusFrameAt(state, { 960, 540 });
}
BENCHMARK(UpdateFocusFrameMiddle)->Unit(benchmark::kMicrosecond);

void UpdateFocusFrameCorner(benchmark::State &state)
{
    updateFocusFrameAt(state, { 0, 0 });
}
BENCHMARK(UpdateFocusFrameCorner)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
