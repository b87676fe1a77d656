// A held voice key's report, from the link through the report parser and key dispatch, to
// the voice overlay mapped on the X server. Goal: one frame (16 ms) or less. Run on an X
// server:
//   xvfb-run -a build/bench/deskloom_audio_bench --benchmark_filter=KeyReportToOverlay

#include "base/prefs/LanguageManger.h"
#include "base/storage/AppPaths.h"
#include "device/config/DeviceConfigManger.h"
#include "device/config/MKeyManager.h"
#include "device/protocol/ConnectionDataManager.h"
#include "keys/PressEventManager.h"
#include "platform/fake/FakeSystemLocale.h"
#include "tests/device/protocol/ReportParserFakes.h"
#include "tests/keys/KeyDispatchFakes.h"
#include "tests/support/ManualScheduler.h"
#include "tests/support/TestEnvironment.h"
#include "voice/panels/RVSpeechViewShow.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QWidget>
#include <QWindow>

#include <benchmark/benchmark.h>

namespace
{

// Key dispatch's voice port on the real overlay; the session itself is not measured.
class OverlayVoiceInput : public keydispatch::RecordingVoiceInput
{
public:
    // Holds the overlay by reference, so the overlay has to outlive this object; in the benchmark
    // it is declared earlier and thus destroyed later.
    OverlayVoiceInput(QStringList &calls, RVSpeechViewShow &overlay)
        : RecordingVoiceInput(calls)
        , m_overlay(overlay)
    {
    }

    void showSpeechView(SpeechOverlayMode mode) override { m_overlay.showSpeechView(mode); }
    void dismissSpeechView() override { m_overlay.dismissSpeechView(); }
    // The finished text is dropped: for the measurement, both ways of ending a session only have
    // to take the overlay away.
    void dismissWithFinishString(const QString &) override { m_overlay.dismissSpeechView(); }

private:
    RVSpeechViewShow &m_overlay;
};

// A key report as the USB link hands it on: 21 the voice key held, 22 released.
QByteArray keyReport(quint8 code)
{
    QByteArray report(8, '\0');
    report[0] = 0x0A;
    report[1] = 0x02;
    // The code is packed as two decimal digits, one in each half of the byte: 21 gives 2 << 4 | 1
    // = 0x21, and 22 gives 0x22. This holds for codes up to 99.
    report[5] = static_cast<char>((code / 10) << 4 | code % 10);
    return report;
}

// A widget has no windowHandle until its native window is created, hence the null check. isExposed
// follows the window system's events, while isVisible is already true once show() was called, too
// early for this measurement.
bool mapped(QWidget *window)
{
    return window->windowHandle() && window->windowHandle()->isExposed();
}

// A "DeviceConfigs" folder with model 7, whose voice key types.
QString builtInConfigs()
{
    const QString folder = testsupport::makeTemporaryFolder(QStringLiteral("configs"));
    QDir(folder).mkdir(QStringLiteral("07.Model"));
    QFile json(folder + QStringLiteral("/07.Model/device.json"));
    if (json.open(QIODevice::WriteOnly))
        json.write(R"({"buttons": [{"name": "voice_key", "long_default": 7, "short_default": 7}]})");
    return folder;
}

// Each round sends a press and times it until the overlay is exposed, then sends the release and
// waits, untimed, until the overlay is gone, so that every press starts from a hidden window. The
// objects are declared in order of dependence: each holds references to earlier ones, and
// destruction runs the other way, from the parser back to the scheduler.
void KeyReportToOverlay(benchmark::State &state)
{
    // The loops below wait for a real window to be exposed and withdrawn, so another platform
    // plugin is turned away before anything is built.
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        state.SkipWithError("needs an X server (DISPLAY)");
        return;
    }
    // Time for scheduled work moves only when the benchmark advances it, so the pause between
    // sessions costs no real waiting.
    testsupport::ManualScheduler scheduler;
    testsupport::ScopedScheduler scoped { scheduler };
    platform::FakeSystemLocale locale;
    RVUserInfoData session;
    auto mouse = std::make_shared<RVMouseInfoItem>();
    mouse->sn = QStringLiteral("tovu0a00b1c2d3");
    mouse->deviceNum = 7;
    mouse->deviceConnectionMode = 1;
    session.setMouseInfoItem(mouse);
    session.setNetStatus(2);
    UserDefaults defaults { testsupport::makeTemporaryFolder(QStringLiteral("bench")) + "/UserDefaults.json" };
    OrvSqliteOperation database { testsupport::makeTemporaryFolder(QStringLiteral("database")) + "/db.sqlite" };
    NoInterfaceTexts texts;
    DeviceConfigManger config { session, defaults, database, texts };
    config.listFilesAndDirectoriesAt(builtInConfigs());
    MKeyManager keys { defaults, config };
    LanguageManger language { defaults, config, locale, AppPaths::resourceDirectory() };
    RVSpeechViewShow overlay { language, config };

    QStringList calls;
    OverlayVoiceInput voice { calls, overlay };
    keydispatch::RecordingAppWindows windows { calls };
    keydispatch::RecordingKeyActions keyActions { calls };
    keydispatch::RecordingStatistics statistics { calls };
    keydispatch::RecordingPermissions permissions { calls };
    keydispatch::RecordingWorkspace workspace { calls };
    PressEventManager dispatch { { .voice = voice,
        .windows = windows,
        .keyActions = keyActions,
        .statistics = statistics,
        .permissions = permissions,
        .workspace = workspace,
        .keys = keys,
        .config = config,
        .language = language,
        .session = session } };
    testsupport::FakeReportParserNeighbours links;
    links.usb.openDevice(0xABC8, 0xCA10, QStringLiteral("Pavex.AI"), QStringLiteral("mouse"));
    ConnectionDataManager parser { { .usbLink = links.usb,
        .bleLink = links.ble,
        .keyEvents = dispatch,
        .audioDecoder = links.audio,
        .dpiTable = links.dpi,
        .identifications = links.identifications,
        .session = session } };

    // Fetched once and used for all rounds, which relies on the overlay keeping the same window
    // between showings.
    QWidget *window = overlay.speechWindow();
    const QByteArray press = keyReport(21);
    const QByteArray release = keyReport(22);
    for (auto _ : state) {
        parser.beginProcessingTheConnectionData(press, false);
        // Sleeps until events arrive instead of spinning, and checks again after each batch, as
        // the first events need not be the exposure.
        while (!mapped(window))
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);

        // The release, the hiding and the clock's advance are preparation for the next press and
        // stay out of the result.
        state.PauseTiming();
        parser.beginProcessingTheConnectionData(release, false);
        // Both have to be false: the widget's own state and the window's exposure need not change
        // at the same moment, and a window still exposed would end the next measurement at once.
        while (mapped(window) || window->isVisible())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        scheduler.advance(1100); // past the dispatcher's one second between sessions
        state.ResumeTiming();
    }
}
// Wall time is needed because much of the interval may be spent asleep waiting for the X server,
// which CPU time would leave out.
BENCHMARK(KeyReportToOverlay)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
