// The screen-region capture's two waits a user can feel. Run under an X server of 1920 × 1080:
//   xvfb-run -a -s "-screen 0 1920x1080x24" build/bench/deskloom_region_bench
// ShowToFirstPaint: from show until the screen is frozen, the panel has painted it dimmed
// and the server has it (goal 150 ms).
// MouseUpToToolbar: from the release of a drag until the toolbar under the selection has
// painted and the server has it (goal 30 ms).

#include "base/util/QtScheduler.h"
#include "base/util/SharedInstance.h"
#include "bench/PaintCounter.h"
#include "platform/linux/RootWindowScreenCapture.h"
#include "tests/platform/linux/X11Pointer.h"
#include "tests/translate/region/RegionCaptureNeighbours.h"
#include "translate/region/ScreenRegionSelector.h"
#include "translate/region/ScreenRegionView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QWindow>

#include <benchmark/benchmark.h>

namespace
{

struct Capture {
    platform::RootWindowScreenCapture screens;
    testsupport::RegionCaptureNeighbours neighbours { screens };
    ScreenRegionSelector selector { neighbours.collaborators() };
};

void ShowToFirstPaint(benchmark::State &state)
{
    Capture capture;
    testsupport::X11Pointer().moveTo({ 960, 540 });
    for (auto _ : state) {
        PaintCounter counter;
        QElapsedTimer timer;
        timer.start();
        capture.selector.show();
        capture.selector.selectionView()->installEventFilter(&counter);
        counter.waitForPaints(1);
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        capture.selector.hiden();
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QGuiApplication::sync();
    }
}
BENCHMARK(ShowToFirstPaint)->UseManualTime()->Unit(benchmark::kMillisecond);

void MouseUpToToolbar(benchmark::State &state)
{
    Capture capture;
    capture.selector.show();
    while (!capture.selector.panel()->windowHandle()->isExposed())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    ScreenRegionView *view = capture.selector.selectionView();
    const QPoint from(400, 300);
    const QPoint to(1200, 700);
    for (auto _ : state) {
        QMouseEvent press(QEvent::MouseButtonPress, from, view->mapToGlobal(from), Qt::LeftButton, Qt::LeftButton, {});
        QApplication::sendEvent(view, &press);
        QMouseEvent move(QEvent::MouseMove, to, view->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(view, &move);
        QApplication::processEvents();
        QGuiApplication::sync();
        PaintCounter counter;
        QElapsedTimer timer;
        timer.start();
        QMouseEvent release(QEvent::MouseButtonRelease, to, view->mapToGlobal(to), Qt::LeftButton, Qt::NoButton, {});
        QApplication::sendEvent(view, &release);
        capture.selector.operaView()->installEventFilter(&counter);
        counter.waitForPaints(1);
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    capture.selector.hiden();
}
BENCHMARK(MouseUpToToolbar)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    testsupport::isolateFromUserFiles();
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication application(argc, argv);
    QtScheduler scheduler;
    SharedInstance<Scheduler>::Registration schedulerRegistration(scheduler);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
