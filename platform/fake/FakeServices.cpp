/*
 * Builds a complete set of platform services from the fakes, for code that reaches the platform
 * through services(). makeFakeServices returns a fresh set, which a test can adjust before using
 * it, and installFakeServices puts such a set in the global place. The fakes start with their
 * default answers and share no state with one another here.
 */
#include "platform/PlatformServices.h"
#include "platform/fake/FakeAccessibility.h"
#include "platform/fake/FakeActiveApplication.h"
#include "platform/fake/FakeActiveDesktop.h"
#include "platform/fake/FakeAesCipher.h"
#include "platform/fake/FakeAppearanceSource.h"
#include "platform/fake/FakeApplicationsDirectory.h"
#include "platform/fake/FakeAudioInput.h"
#include "platform/fake/FakeAudioUrlPlayer.h"
#include "platform/fake/FakeBleCentral.h"
#include "platform/fake/FakeFileDialogs.h"
#include "platform/fake/FakeGlobalInput.h"
#include "platform/fake/FakeHardLinks.h"
#include "platform/fake/FakeHardwareAddress.h"
#include "platform/fake/FakeHidBackend.h"
#include "platform/fake/FakeKeySynth.h"
#include "platform/fake/FakeLoginItem.h"
#include "platform/fake/FakeMailTransfer.h"
#include "platform/fake/FakePasteboard.h"
#include "platform/fake/FakePermissions.h"
#include "platform/fake/FakeReachability.h"
#include "platform/fake/FakeScreenCapture.h"
#include "platform/fake/FakeScreenLock.h"
#include "platform/fake/FakeSpeechRecognizer.h"
#include "platform/fake/FakeSpeechSynthesizer.h"
#include "platform/fake/FakeStatusItem.h"
#include "platform/fake/FakeStdioRedirect.h"
#include "platform/fake/FakeSystemLocale.h"
#include "platform/fake/FakeWorkspace.h"

namespace platform
{

Services makeFakeServices()
{
    Services installed;
    installed.stdio = std::make_unique<FakeStdioRedirect>();
    installed.reachability = std::make_unique<FakeReachability>();
    installed.statusItem = std::make_unique<FakeStatusItem>();
    installed.loginItem = std::make_unique<FakeLoginItem>();
    installed.hardwareAddress = std::make_unique<FakeHardwareAddress>();
    installed.hid = std::make_unique<FakeHidBackend>();
    // Starts in BleState::Unknown without peripherals, so a delegate is told Unknown until the
    // test calls setState.
    installed.bleCentral = std::make_unique<FakeBleCentral>();
    installed.systemLocale = std::make_unique<FakeSystemLocale>();
    installed.keySynth = std::make_unique<FakeKeySynth>();
    installed.activeApplication = std::make_unique<FakeActiveApplication>();
    installed.screenLock = std::make_unique<FakeScreenLock>();
    installed.screenCapture = std::make_unique<FakeScreenCapture>();
    installed.pasteboard = std::make_unique<FakePasteboard>();
    installed.workspace = std::make_unique<FakeWorkspace>();
    installed.globalInput = std::make_unique<FakeGlobalInput>();
    // Grants each permission by default. It is separate from the settings panes, so opening a pane
    // does not change an answer.
    installed.permissions = std::make_unique<FakePermissions>();
    installed.settingsPanes = std::make_unique<FakeSettingsPanes>();
    installed.accessibility = std::make_unique<FakeAccessibility>();
    // Dialogs stay pending by default: a test sets answerAtOnce or calls answerNext, otherwise the
    // caller's answer never runs.
    installed.fileDialogs = std::make_unique<FakeFileDialogs>();
    installed.applicationsDirectory = std::make_unique<FakeApplicationsDirectory>();
    installed.appearance = std::make_unique<FakeAppearanceSource>();
    installed.audioInput = std::make_unique<FakeAudioInput>();
    installed.speechSynthesizer = std::make_unique<FakeSpeechSynthesizer>();
    installed.activeDesktop = std::make_unique<FakeActiveDesktop>();
    installed.speechRecognizer = std::make_unique<FakeSpeechRecognizer>();
    installed.mailTransfer = std::make_unique<FakeMailTransfer>();
    installed.aesCipher = std::make_unique<FakeAesCipher>();
    // Each call makes a new fake and ignores the name, so calls made on it do not show up in
    // installed.loginItem.
    installed.loginItemNamed = [](const QString &) { return std::make_unique<FakeLoginItem>(); };
    installed.audioUrlPlayer = std::make_unique<FakeAudioUrlPlayer>();
    installed.hardLinks = std::make_unique<FakeHardLinks>();
    return installed;
}

void installFakeServices()
{
    // Replaces the services installed before, along with what they recorded. Fetch fakes from
    // services() again afterwards, and install before the code under test takes hold of a service.
    services() = makeFakeServices();
}

} // namespace platform
