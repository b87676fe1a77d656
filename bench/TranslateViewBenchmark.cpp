// The translation view's two waits a user feels. Run under an X server of 1920 × 1080:
//   xvfb-run -a -s "-screen 0 1920x1080x24" build/bench/deskloom_translate_view_bench
// InputTranslateToPainted: from inputTranslate until the view has painted in its window and
// the server has it (goal 100 ms).
// RelayReplyToResultPainted: from the relay's answer reaching the view until the result box
// has painted it and the server has it (goal 30 ms).

#include "app/shell/ApplicationRoot.h"
#include "base/net/RVHttpRequestManager.h"
#include "base/prefs/LanguageManger.h"
#include "base/storage/UserDefaults.h"
#include "bench/PaintCounter.h"
#include "platform/PlatformServices.h"
#include "tests/support/TestEnvironment.h"
#include "translate/ports/TextTranslation.h"
#include "translate/selection/TranslateWindowController.h"
#include "translate/window/Configuration.h"
#include "translate/window/NormalResultView.h"
#include "translate/window/ResultView.h"
#include "translate/window/TranslateViewController.h"

#include <QApplication>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

namespace
{

// Keeps the latest request; the benchmark answers it.
class HeldRelay : public TextTranslation
{
public:
    void requestTranslateText(const QString &, const QString &, const QString &, Completion completion) override
    {
        pending = std::move(completion);
    }
    Completion pending;
};

// The view in its window with the application's objects around it.
struct Scene {
    static ApplicationRoot::Paths paths()
    {
        const QString folder = testsupport::makeTemporaryFolder(QStringLiteral("root"));
        return { folder + QStringLiteral("/UserDefaults.json"), folder + QStringLiteral("/database.sqlite"),
            ApplicationRoot::standardPaths().resources, folder + QStringLiteral("/Documents") };
    }

    Scene() { windowController.setViewController(&view); }
    ~Scene() { windowController.close(); }

    platform::Services platform = platform::makeFakeServices();
    ApplicationRoot root { platform, paths() };
    Configuration configuration { SharedInstance<UserDefaults>::get(), ServiceSettings::shared(),
        platform.loginItemNamed };
    HeldRelay relay;
    // The root's, as the application would mount the view in it.
    TranslateWindowController &windowController = TranslateWindowController::shared();
    TranslateViewController view { { configuration, relay, LanguageManger::sharedLanguageManger(),
        RVHttpRequestManager::sharedRVHttpRequestManager(), *platform.globalInput, *platform.pasteboard,
        *platform.workspace, *platform.audioUrlPlayer, windowController } };
};

void InputTranslateToPainted(benchmark::State &state)
{
    Scene scene;
    for (auto _ : state) {
        PaintCounter counter;
        scene.view.installEventFilter(&counter);
        QElapsedTimer timer;
        timer.start();
        scene.windowController.inputTranslate();
        counter.waitForPaints(1);
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        scene.view.removeEventFilter(&counter);
        scene.windowController.close();
        QApplication::processEvents();
        QGuiApplication::sync();
    }
}
BENCHMARK(InputTranslateToPainted)->UseManualTime()->Unit(benchmark::kMillisecond);

void RelayReplyToResultPainted(benchmark::State &state)
{
    Scene scene;
    scene.windowController.inputTranslate();
    QApplication::processEvents();
    int round = 0;
    for (auto _ : state) {
        scene.view.translateText(QStringLiteral("hello %1").arg(round));
        QApplication::processEvents();
        QGuiApplication::sync();
        PaintCounter counter;
        scene.view.resultView()->normalResultView()->installEventFilter(&counter);
        QElapsedTimer timer;
        timer.start();
        scene.relay.pending(QStringLiteral("Hallo %1").arg(round++));
        counter.waitForPaints(1);
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        scene.view.resultView()->normalResultView()->removeEventFilter(&counter);
    }
}
BENCHMARK(RelayReplyToResultPainted)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
