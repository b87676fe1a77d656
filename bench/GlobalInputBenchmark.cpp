// One pointer motion through the session input (it sees every motion on the desktop),
// from the recorded X event to the listener. Run under an X server:
//   xvfb-run -a build/bench/deskloom_input_bench
// MotionElsewhere is the usual case (time per event); MotionOverOwnWindow finds which
// window is on top in the stacking followed from the server's events; MotionFromSecondClient
// is the whole road through the server, from XTest in another client to the listener
// (latency, not only our cost).

#include "platform/linux/X11GlobalInput.h"
#include "tests/platform/linux/X11Pointer.h"

#include <QApplication>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <X11/X.h>
#include <X11/Xproto.h>

namespace
{

xEvent motionAt(QPoint position)
{
    xEvent event {};
    event.u.u.type = MotionNotify;
    event.u.keyButtonPointer.rootX = INT16(position.x());
    event.u.keyButtonPointer.rootY = INT16(position.y());
    return event;
}

// The application with one window of its own, as the pointer filter sees it.
struct Desktop {
    Desktop()
    {
        window.setGeometry(600, 400, 300, 200);
        window.show();
        for (int i = 0; i < 20; ++i)
            QApplication::processEvents();
    }
    QWidget window;
};

void recordedMotion(benchmark::State &state, QPoint position)
{
    Desktop desktop;
    platform::X11GlobalInput input(false);
    long delivered = 0;
    if (input.addListener(platform::GlobalInput::Motion, [&](const platform::InputEvent &) { ++delivered; }) == 0) {
        state.SkipWithError("needs an X server with RECORD");
        return;
    }
    const xEvent event = motionAt(position);
    for (auto _ : state)
        input.handleRecordedEvent(reinterpret_cast<const unsigned char *>(&event), sizeof(event));
    state.counters["delivered"] = double(delivered) / double(state.iterations());
}

void MotionElsewhere(benchmark::State &state)
{
    recordedMotion(state, { 100, 100 });
}
BENCHMARK(MotionElsewhere);

void MotionOverOwnWindow(benchmark::State &state)
{
    recordedMotion(state, { 700, 500 });
}
BENCHMARK(MotionOverOwnWindow);

void MotionFromSecondClient(benchmark::State &state)
{
    Desktop desktop;
    platform::X11GlobalInput input(false);
    testsupport::X11Pointer pointer;
    long delivered = 0;
    if (input.addListener(platform::GlobalInput::Motion, [&](const platform::InputEvent &) { ++delivered; }) == 0) {
        state.SkipWithError("needs an X server with RECORD");
        return;
    }
    int step = 0;
    for (auto _ : state) {
        const long before = delivered;
        pointer.moveTo({ 100 + (step++ % 200), 100 });
        while (delivered == before)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}
BENCHMARK(MotionFromSecondClient);

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
