// A synchronous page request through the real bridge: postMessage in a local page to its
// onSuccess callback, timed inside the page.

#include "base/util/NotificationCenter.h"
#include "device/config/MKeyManager.h"
#include "home/bridge/ApplicationManager.h"
#include "home/bridge/BridgeRouter.h"
#include "home/bridge/CoreRequests.h"
#include "home/bridge/HomeContentView.h"
#include "home/ports/PageFileChooser.h"
#include "home/web/HomeBasePage.h"
#include "home/web/HomeBaseWebView.h"
#include "home/web/HomeWebProfile.h"
#include "tests/home/web/WebScene.h"
#include "tests/home/web/WebViewHarness.h"
#include "tests/support/EventLoopWait.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <optional>

namespace
{

// Fills the manager's file chooser slot; it never calls its callback, and the request measured
// here asks for no file.
class NoChooser : public PageFileChooser
{
public:
    void chooseItem(std::function<void(const QString &)>) override { }
};

// Runs the script in the view's page and hands back its result.
QVariant run(HomeContentView &view, const QString &script)
{
    return testsupport::runScript(view.webView().homePage(), script);
}

// The page takes the time before posting the request and again in the callback, and stores the
// difference in window.__dt. The C++ side only polls for that number, so the delay of polling does
// not enter the sample.
void PostMessageToOnSuccess(benchmark::State &state)
{
    testsupport::WebScene scene;
    scene.session.mouseInfoItem()->power = 85;
    NotificationCenter notifications;
    BridgeRouter router;
    registerCoreRequests(router, scene.session, notifications);
    MKeyManager keys(scene.defaults, scene.config);
    NoChooser chooser;
    ApplicationManager manager({ .router = router, .language = scene.language, .keys = keys, .fileChooser = chooser });
    HomeWebProfile profile(AppPaths::webProfileStorageDirectory(), AppPaths::webProfileCacheDirectory());
    const HomeWebContext context = scene.webContext(profile);
    {
        // The view is declared after the profile, manager and scene it refers to, and the inner
        // block destroys it before them; a web engine page must not outlive its profile.
        HomeContentView view(
            { .web = context, .bridge = manager, .notifications = notifications, .session = scene.session });
        view.resize(900, 600);
        view.show();
        bool finished = false;
        // Connected before load() is called, so that the signal cannot be missed.
        QObject::connect(&view.webView().homePage(), &QWebEnginePage::loadFinished, [&finished] { finished = true; });
        view.webView().load(
            QUrl::fromLocalFile(AppPaths::resourcePath(QStringLiteral("pages/deskloom_test/index.html"))));
        if (!testsupport::processEventsUntil([&] { return finished; }, 30000)) {
            state.SkipWithError("the page did not load");
            return;
        }
        // Installed once, after the load, because a navigation would discard what was set on
        // window. The request names this function as a string in onSuccess.
        run(view, QStringLiteral("window.__bench = function () { window.__dt = performance.now() - window.__t0; };"));
        std::vector<double> samples;
        for (auto _ : state) {
            // Clearing __dt in the same script that posts the request keeps the poll from taking
            // the previous round's value for this one.
            run(view,
                QStringLiteral("window.__dt = null; window.__t0 = performance.now();"
                               "window.webkit.messageHandlers.CefViewQuery.postMessage("
                               "{request: 'device/getBatteryValue', onSuccess: '__bench'});"));
            QVariant elapsed;
            // Asks the page again until __dt is no longer null, for at most 10 seconds.
            testsupport::processEventsUntil(
                [&] {
                    elapsed = run(view, QStringLiteral("window.__dt"));
                    return !elapsed.isNull() && elapsed.isValid();
                },
                10000);
            const double ms = elapsed.toDouble();
            samples.push_back(ms);
            // The page measures in milliseconds and the library wants seconds: 0.8 ms is passed as
            // 0.0008.
            state.SetIterationTime(ms / 1000.0);
        }
        // Sorted for the median, which a few slow rounds move less than the mean. With 200 samples
        // index 100 is taken, the upper of the two middle values; the check for empty guards the
        // indexing.
        std::sort(samples.begin(), samples.end());
        if (!samples.empty())
            state.counters["median_ms"] = samples[samples.size() / 2];
    }
}

} // namespace

// The fixed count bounds the run, since the short manual times would otherwise lead the library to
// choose many more rounds.
BENCHMARK(PostMessageToOnSuccess)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(200);
