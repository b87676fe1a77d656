// A voice session's final text, reported by its engine on a thread of its own, through the
// main thread's queue, the speech panel and the routing, to the paste keystroke posted. Goal:
// 100 ms or less (the half second before a Return is not part of it). Run:
//   build/bench/deskloom_audio_bench --benchmark_filter=FinalTextToPasteKeystroke

#include "base/net/RVHttpRequestManager.h"
#include "base/prefs/LanguageManger.h"
#include "base/prefs/LocalizedStringTables.h"
#include "base/storage/AppPaths.h"
#include "base/storage/OrvSqliteOperation.h"
#include "base/storage/RVSanboxFileManager.h"
#include "base/storage/ServiceSettings.h"
#include "base/storage/UserDefaults.h"
#include "base/util/QtScheduler.h"
#include "base/util/SharedInstance.h"
#include "device/config/DeviceConfigManger.h"
#include "device/input/RVKeyboardEventManager.h"
#include "device/permissions/PermissionPage.h"
#include "device/protocol/ConnectionDataManager.h"
#include "platform/fake/FakeActiveApplication.h"
#include "platform/fake/FakeAudioInput.h"
#include "platform/fake/FakeKeySynth.h"
#include "platform/fake/FakePasteboard.h"
#include "platform/fake/FakePermissions.h"
#include "platform/fake/FakeReachability.h"
#include "platform/fake/FakeScreenLock.h"
#include "platform/fake/FakeSpeechSynthesizer.h"
#include "platform/fake/FakeSystemLocale.h"
#include "tests/device/protocol/ReportParserFakes.h"
#include "tests/keys/QuietKeyActionNeighbours.h"
#include "tests/support/TestEnvironment.h"
#include "tests/voice/commands/VoiceCommandsRig.h"
#include "tests/voice/engines/WorkerThreadEngine.h"
#include "ui/RVAuthorizeManager.h"
#include "ui/RVToastManager.h"
#include "voice/capture/RVAudioObjectManager.h"
#include "voice/engines/AudioAsrSuperService.h"
#include "voice/panels/RVSpeechViewShow.h"
#include "voice/panels/SpeechParsingManager.h"
#include "voice/ports/TextActions.h"
#include "voice/session/AudioMonitorServiceManger.h"

#include <QApplication>

#include <benchmark/benchmark.h>

namespace
{

// The key actions as the application binds them for voice input.
class KeyTextActions : public TextActions
{
public:
    // Keeps only a reference, so the action manager must outlive this adapter; below it is
    // declared first and therefore destroyed later.
    explicit KeyTextActions(RVActionManager &actions)
        : m_actions(actions)
    {
    }
    void copyAndPasteResult(const QString &text, bool isEnter) override { m_actions.copyAndPasteResult(text, isEnter); }
    void requestTranslateText(
        const QString &text, const QString &from, const QString &to, TranslationCompletion completion) override
    {
        m_actions.requestTranslateText(text, from, to, std::move(completion));
    }

private:
    RVActionManager &m_actions;
};

// Fills the permission manager's page slot with one that opens nothing, so a permission request
// cannot bring up a web view through it during a run.
class NoPermissionPage : public PermissionPage
{
public:
    void openAuthWebView() override { }
};

// Builds the chain from the application's managers with fakes at the platform's edges, then times
// one stretch per iteration: from the report of the final result to the first keystroke in
// synth.posted. The objects refer to one another, so each is declared after those it uses and is
// destroyed before them.
void FinalTextToPasteKeystroke(benchmark::State &state)
{
    QtScheduler scheduler;
    // Registered before the managers are built, so code that asks for the shared scheduler finds
    // this one; declared after the scheduler, the registration is also destroyed before it.
    SharedInstance<Scheduler>::Registration schedulerRegistration { scheduler };
    platform::FakeSystemLocale locale;
    RVUserInfoData session;
    // Preferences, database and the recorder's files all lie under this one temporary folder.
    const QString folder = testsupport::makeTemporaryFolder(QStringLiteral("session-bench"));
    UserDefaults defaults { folder + "/UserDefaults.json" };
    OrvSqliteOperation database { folder + "/db.sqlite" };
    NoInterfaceTexts texts;
    DeviceConfigManger config { session, defaults, database, texts };
    LanguageManger language { defaults, config, locale, AppPaths::resourceDirectory() };
    LocalizedStringTables tables { AppPaths::resourceDirectory() };
    platform::FakePermissions permissions;
    platform::FakeSettingsPanes panes;
    NoPermissionPage page;
    RVAuthorizeManager authorize { { .permissions = permissions,
        .settingsPanes = panes,
        .language = language,
        .stringTables = tables,
        .page = page } };
    RVSanboxFileManager files { folder + "/Documents" };
    RVSpeechViewShow overlay { language, config };
    RVAudioObjectManager recorder { files, overlay };
    platform::FakeAudioInput audioInput;
    RVToastManager toast;
    testsupport::FakeReportParserNeighbours links;
    ConnectionDataManager parser { links.collaborators(session) };
    const AudioAsrSuperService::Collaborators engineParts { .session = session,
        .language = language,
        .deviceAudio = parser,
        .authorize = authorize,
        .audioInput = audioInput,
        .overlay = overlay,
        .toast = toast,
        .localized = [](const QString &text) { return text; } };
    // Both engines share the same parts, but only systemEngine is made to report in the loop; the
    // other fills the session's second slot.
    voicetest::WorkerThreadEngine systemEngine { engineParts };
    voicetest::WorkerThreadEngine dictationEngine { engineParts };

    platform::FakeKeySynth synth;
    platform::FakeActiveApplication activeApplication;
    platform::FakeScreenLock screenLock;
    // The keyboard manager writes to the fake key synth, whose posted list is what the loop
    // watches.
    RVKeyboardEventManager keyboard { { .keySynth = synth,
        .activeApplication = activeApplication,
        .screenLock = screenLock,
        .settings = ServiceSettings::shared() } };
    platform::FakePasteboard pasteboard;
    testsupport::QuietKeyActionNeighbours neighbours;
    RVActionManager actions { neighbours.collaborators(pasteboard, keyboard) };
    KeyTextActions textActions { actions };
    platform::FakeSpeechSynthesizer speech;
    SpeechParsingManager panel { { .language = language,
        .textActions = textActions,
        .pasteboard = pasteboard,
        .speech = speech,
        .toast = toast,
        .localized = [](const QString &text) { return text; } } };
    testsupport::VoiceCommandsRig voiceCommands {
        { .defaults = defaults, .config = config, .language = language, .stringTables = tables, .database = database }
    };
    platform::FakeReachability reachability;
    RVHttpRequestManager requests { session, ServiceSettings::shared(), reachability };
    // Answering that this application is not in front stands for dictating into another program.
    AudioMonitorServiceManger voiceSession { { .systemAsr = systemEngine,
        .dictationAsr = dictationEngine,
        .recorder = recorder,
        .panel = panel,
        .textActions = textActions,
        .commands = voiceCommands.commands,
        .requests = requests,
        .language = language,
        .config = config,
        .session = session,
        .isThisApplicationInFront = [] { return false; } } };

    language.setAudioLanguage(QStringLiteral("en_us"));
    language.setTypingeEnter(false);
    for (auto _ : state) {
        state.PauseTiming();
        // Keystrokes left over from the iteration before would end the wait below at once, with
        // nothing measured.
        synth.posted.clear();
        voiceSession.startSpeechRecognition(KeyFunction::VoiceTyping, 21);
        // The words come in as partial text while the session runs; the final result below is
        // empty, so it adds none.
        systemEngine.report(QStringLiteral("i would like a cup of coffee"), AsrResultType::ReplacePartialText);
        voiceSession.endSpeechRecognition(22);
        // Handles the events already queued, so the work of starting and ending the session is
        // kept out of the timed part.
        QApplication::processEvents();
        state.ResumeTiming();

        systemEngine.report(QString(), AsrResultType::FinalResult);
        // The engine's report arrives through the main thread's event queue, so the queue must be
        // run here for the paste to happen. The loop ends only when a keystroke is posted; there
        // is no time limit.
        while (synth.posted.isEmpty())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
}
// Real time counts because the work crosses threads: the processor time of the main thread alone
// would leave out the engine's thread and the waiting.
BENCHMARK(FinalTextToPasteKeystroke)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
