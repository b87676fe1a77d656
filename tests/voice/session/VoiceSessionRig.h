#pragma once

#include "base/net/RVHttpRequestManager.h"
#include "base/storage/ServiceSettings.h"
#include "device/config/MKeyManager.h"
#include "platform/fake/FakeApplicationsDirectory.h"
#include "platform/fake/FakeFileDialogs.h"
#include "platform/fake/FakePasteboard.h"
#include "platform/fake/FakeReachability.h"
#include "platform/fake/FakeSpeechSynthesizer.h"
#include "platform/fake/FakeWorkspace.h"
#include "tests/voice/engines/EngineFixture.h"
#include "tests/voice/panels/SpeechPanelHarness.h"
#include "ui/MainWindowAccess.h"
#include "ui/RVToastManager.h"
#include "voice/commands/SearchCmdManager.h"
#include "voice/engines/AudioAsrSuperService.h"
#include "voice/panels/SpeechParsingManager.h"
#include "voice/session/AudioMonitorServiceManger.h"

#include <thread>

namespace voicetest
{

// An engine that hears nothing and reports what the test gives it, from a thread of its
// own, as the real engines report from their sockets and decoders.
class WorkerThreadEngine : public AudioAsrSuperService
{
public:
    using AudioAsrSuperService::AudioAsrSuperService;

    void beginAsrRecognition() override { ++begun; }
    void endAsrRecognition() override { ++ended; }

    void report(const QString &text, AsrResultType type)
    {
        AudioAsrSuperServiceDelegate *receiver = delagate();
        std::thread([receiver, text, type] { receiver->backAudioIdentificationText(text, type); }).join();
    }

    int begun = 0;
    int ended = 0;
};

class NoMainWindow : public MainWindowAccess
{
public:
    QWidget *mainWindow() const override { return nullptr; }
};

// The voice session over the real panel, voice commands and request manager, with engines
// that the test drives; pastes and translations go to a recording text-actions port.
class VoiceSessionRig : public EngineFixture
{
protected:
    testsupport::ScriptedTextActions actions;
    platform::FakePasteboard pasteboard;
    platform::FakeSpeechSynthesizer speech;
    RVToastManager toast;
    SpeechParsingManager panel { { .language = language,
        .textActions = actions,
        .pasteboard = pasteboard,
        .speech = speech,
        .toast = toast,
        .localized = [](const QString &text) { return text; } } };
    MKeyManager keys { defaults, config };
    platform::FakeWorkspace workspace;
    platform::FakeFileDialogs fileDialogs;
    platform::FakeApplicationsDirectory applications;
    NoMainWindow mainWindow;
    SearchCmdManager commands { { .keys = keys,
        .language = language,
        .stringTables = tables,
        .database = database,
        .defaults = defaults,
        .workspace = workspace,
        .fileDialogs = fileDialogs,
        .applications = applications,
        .mainWindow = mainWindow } };
    platform::FakeReachability reachability;
    RVHttpRequestManager requests { session, ServiceSettings::shared(), reachability };
    bool inFront = false;
    WorkerThreadEngine systemEngine { collaborators() };
    WorkerThreadEngine dictationEngine { collaborators() };
    AudioMonitorServiceManger voiceSession { { .systemAsr = systemEngine,
        .dictationAsr = dictationEngine,
        .recorder = recorder,
        .panel = panel,
        .textActions = actions,
        .commands = commands,
        .requests = requests,
        .language = language,
        .config = config,
        .session = session,
        .isThisApplicationInFront = [this] { return inFront; } } };
};

} // namespace voicetest
