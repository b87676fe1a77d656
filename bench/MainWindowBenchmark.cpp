// The main window in the web engine: from shown to the no-device page painted, and from
// the mouse's arrival (the token answered on 127.0.0.1) to its first tab's page painted.

#include "home/web/HomeBasePage.h"
#include "home/web/HomeBaseWebView.h"
#include "platform/PlatformServices.h"
#include "tests/home/window/MainWindowWebScene.h"
#include "tests/support/SharedFoundation.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>
#include <QElapsedTimer>

#include <memory>

#include <benchmark/benchmark.h>

namespace
{

// Waits up to 30 seconds for the container's page to report loadFinished and returns false if the
// time runs out. The connection is made here, so the call has to come before the load ends: a
// signal sent earlier is not seen.
bool pageLoaded(PageContainer &container)
{
    auto *page = dynamic_cast<WebPageContainer *>(&container);
    // The flag lives on the heap because the connection stays after this function returns; a later
    // loadFinished then writes to memory the lambda still owns, not to a dead stack frame.
    auto finished = std::make_shared<bool>(false);
    QObject::connect(&page->contentView().webView().homePage(), &QWebEnginePage::loadFinished, &container,
        [finished] { *finished = true; });
    return testsupport::processEventsUntil([&] { return *finished; }, 30000);
}

void WindowShownToNoDevicePagePainted(benchmark::State &state)
{
    // A new scene for each round, built before the clock starts, so its construction is not
    // counted but its start() is.
    for (auto _ : state) {
        testsupport::MainWindowWebScene scene;
        QElapsedTimer clock;
        clock.start();
        if (!scene.start() || !pageLoaded(scene.controller->homeVc().deviceView())) {
            state.SkipWithError("the no-device page did not load");
            return;
        }
        // grab() renders the window into a pixmap before it returns, which puts the painting
        // inside the measured time; the picture itself is dropped.
        scene.controller->window()->grab();
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
    }
}

void ArrivalToDevicePagePainted(benchmark::State &state)
{
    for (auto _ : state) {
        testsupport::MainWindowWebScene scene;
        if (!scene.start()) {
            state.SkipWithError("no local server");
            return;
        }
        // Half a second of events lets the work left over from the start run out before the clock
        // begins.
        testsupport::processEventsFor(500);
        QElapsedTimer clock;
        clock.start();
        scene.setMouse(QStringLiteral("SN-7"));
        if (!scene.paints(QColor("#1e90ff"))) {
            state.SkipWithError("the first tab's page was not painted");
            return;
        }
        // Manual time is given in seconds: 250,000,000 ns become 0.25.
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
    }
}

} // namespace

BENCHMARK(WindowShownToNoDevicePagePainted)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(ArrivalToDevicePagePainted)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

int main(int argc, char **argv)
{
    testsupport::isolateFromUserFiles();
    // Qt reads the platform name while QApplication is constructed, so the environment has to be
    // ready before that.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", qEnvironmentVariableIsEmpty("DISPLAY") ? "offscreen" : "xcb");
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu --no-sandbox");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication application(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Morva AI"));
    platform::installFakeServices();
    testsupport::SharedFoundation foundation;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Done by hand while the application object still exists, since the locals are destroyed only
    // at the return.
    testsupport::WebViewHarness::releaseProfile();
    return 0;
}
