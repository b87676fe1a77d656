#pragma once

#include "device/config/MKeyManager.h"
#include "platform/fake/FakeApplicationsDirectory.h"
#include "platform/fake/FakeFileDialogs.h"
#include "platform/fake/FakeWorkspace.h"
#include "ui/MainWindowAccess.h"
#include "voice/commands/SearchCmdManager.h"

class DeviceConfigManger;
class LanguageManger;
class LocalizedStringTables;
class OrvSqliteOperation;
class UserDefaults;

namespace testsupport
{

// The chooser's parent window: none unless a test sets one.
class MainWindowStub : public MainWindowAccess
{
public:
    QWidget *mainWindow() const override { return window; }

    QWidget *window = nullptr;
};

// The voice commands over the caller's preferences and database, with a desktop that
// records what it is asked to open and a file chooser that the test answers.
struct VoiceCommandsRig {
    struct Preferences {
        UserDefaults &defaults;
        DeviceConfigManger &config;
        LanguageManger &language;
        LocalizedStringTables &stringTables;
        OrvSqliteOperation &database;
    };

    explicit VoiceCommandsRig(const Preferences &preferences)
        : keys(preferences.defaults, preferences.config)
        , commands({ .keys = keys,
              .language = preferences.language,
              .stringTables = preferences.stringTables,
              .database = preferences.database,
              .defaults = preferences.defaults,
              .workspace = workspace,
              .fileDialogs = fileDialogs,
              .applications = applications,
              .mainWindow = mainWindow })
    {
    }

    MKeyManager keys;
    platform::FakeWorkspace workspace;
    platform::FakeFileDialogs fileDialogs;
    platform::FakeApplicationsDirectory applications;
    MainWindowStub mainWindow;
    SearchCmdManager commands;
};

} // namespace testsupport
