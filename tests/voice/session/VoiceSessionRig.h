/*
 * Surrounds a voice session with real and fake neighbours so that a test can drive it in one
 * process. A fixture derived from VoiceSessionNeighbours makes two engines, passes them to
 * sessionCollaborators and builds the session from the result. Later members are handed earlier
 * ones when they are built, so the order of declaration matters. VoiceSessionRig does this with
 * two engines whose results the test reports itself.
 */
#pragma once

#include "base/net/RVHttpRequestManager.h"
#include "base/storage/ServiceSettings.h"
#include "platform/fake/FakePasteboard.h"
#include "platform/fake/FakeReachability.h"
#include "platform/fake/FakeSpeechSynthesizer.h"
#include "tests/voice/commands/VoiceCommandsRig.h"
#include "tests/voice/engines/EngineFixture.h"
#include "tests/voice/engines/WorkerThreadEngine.h"
#include "tests/voice/panels/SpeechPanelHarness.h"
#include "voice/engines/AudioAsrSuperService.h"
#include "voice/panels/SpeechParsingManager.h"
#include "voice/session/AudioMonitorServiceManger.h"

namespace voicetest
{

// The voice session's neighbours: the real panel, voice commands and request manager;
// pastes and translations go to a recording text-actions port.
class VoiceSessionNeighbours : public EngineFixture
{
protected:
    // The front check is a callback, so a test may change inFront after the session is built and
    // the session sees the new value. It captures this, so the session must not outlive the
    // fixture.
    AudioMonitorServiceManger::Collaborators sessionCollaborators(
        AudioAsrSuperService &systemAsr, AudioAsrSuperService &dictationAsr)
    {
        return { .systemAsr = systemAsr,
            .dictationAsr = dictationAsr,
            .recorder = recorder,
            .panel = panel,
            .textActions = actions,
            .commands = voiceCommands.commands,
            .requests = requests,
            .language = language,
            .config = config,
            .session = session,
            .isThisApplicationInFront = [this] { return inFront; } };
    }

    testsupport::ScriptedTextActions actions;
    platform::FakePasteboard pasteboard;
    platform::FakeSpeechSynthesizer speech;
    // localized returns its argument, so panel texts do not depend on a string table.
    SpeechParsingManager panel { { .language = language,
        .textActions = actions,
        .pasteboard = pasteboard,
        .speech = speech,
        .toast = toast,
        .localized = [](const QString &text) { return text; } } };
    testsupport::VoiceCommandsRig voiceCommands {
        { .defaults = defaults, .config = config, .language = language, .stringTables = tables, .database = database }
    };
    platform::FakeReachability reachability;
    RVHttpRequestManager requests { session, ServiceSettings::shared(), reachability };
    bool inFront = false;
};

// The voice session with engines that the test drives.
class VoiceSessionRig : public VoiceSessionNeighbours
{
protected:
    // Both engines stand before the session, which takes them at construction and is destroyed
    // first.
    WorkerThreadEngine systemEngine { collaborators() };
    WorkerThreadEngine dictationEngine { collaborators() };
    AudioMonitorServiceManger voiceSession { sessionCollaborators(systemEngine, dictationEngine) };
};

} // namespace voicetest
