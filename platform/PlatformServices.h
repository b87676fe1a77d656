#pragma once

#include "platform/Accessibility.h"
#include "platform/ActiveApplication.h"
#include "platform/ActiveDesktop.h"
#include "platform/AesCipher.h"
#include "platform/AppearanceSource.h"
#include "platform/ApplicationsDirectory.h"
#include "platform/AudioInput.h"
#include "platform/AudioUrlPlayer.h"
#include "platform/BleCentral.h"
#include "platform/FileDialogs.h"
#include "platform/GlobalInput.h"
#include "platform/HardLinks.h"
#include "platform/HardwareAddress.h"
#include "platform/HidBackend.h"
#include "platform/KeySynth.h"
#include "platform/LoginItem.h"
#include "platform/MailTransfer.h"
#include "platform/Pasteboard.h"
#include "platform/Permissions.h"
#include "platform/Reachability.h"
#include "platform/ScreenCapture.h"
#include "platform/ScreenLock.h"
#include "platform/SpeechRecognizer.h"
#include "platform/SpeechSynthesizer.h"
#include "platform/StatusItem.h"
#include "platform/StdioRedirect.h"
#include "platform/SystemLocale.h"
#include "platform/Workspace.h"

#include <QString>

#include <functional>
#include <memory>

namespace platform
{

// The operating-system facilities of the running process. main installs the Linux
// ones; the test main installs fakes, so no test reaches the real desktop by accident.
struct Services {
    std::unique_ptr<StdioRedirect> stdio;
    std::unique_ptr<Reachability> reachability;
    std::unique_ptr<StatusItem> statusItem;
    std::unique_ptr<LoginItem> loginItem;
    std::unique_ptr<HardwareAddress> hardwareAddress;
    std::unique_ptr<HidBackend> hid;
    std::unique_ptr<BleCentral> bleCentral;
    std::unique_ptr<SystemLocale> systemLocale;
    std::unique_ptr<KeySynth> keySynth;
    std::unique_ptr<ActiveApplication> activeApplication;
    std::unique_ptr<ScreenLock> screenLock;
    std::unique_ptr<ScreenCapture> screenCapture;
    std::unique_ptr<Pasteboard> pasteboard;
    std::unique_ptr<Workspace> workspace;
    std::unique_ptr<GlobalInput> globalInput;
    std::unique_ptr<Permissions> permissions;
    std::unique_ptr<SettingsPanes> settingsPanes;
    std::unique_ptr<Accessibility> accessibility;
    std::unique_ptr<FileDialogs> fileDialogs;
    std::unique_ptr<ApplicationsDirectory> applicationsDirectory;
    std::unique_ptr<AppearanceSource> appearance;
    std::unique_ptr<AudioInput> audioInput;
    std::unique_ptr<SpeechSynthesizer> speechSynthesizer;
    std::unique_ptr<ActiveDesktop> activeDesktop;
    std::unique_ptr<SpeechRecognizer> speechRecognizer;
    std::unique_ptr<MailTransfer> mailTransfer;
    std::unique_ptr<AesCipher> aesCipher;
    // A login item of its own, beside the application's, under the identifier.
    std::function<std::unique_ptr<LoginItem>(const QString &identifier)> loginItemNamed;
    std::unique_ptr<AudioUrlPlayer> audioUrlPlayer;
    std::unique_ptr<HardLinks> hardLinks;
};

Services &services();

// desktopEntry: the application's desktop entry, the template of the autostart entry.
void installLinuxServices(const QString &desktopEntry);
void installFakeServices();
// A fresh set of fakes, for a test that builds the application's objects itself.
Services makeFakeServices();

} // namespace platform
