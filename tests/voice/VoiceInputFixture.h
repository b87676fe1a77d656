/*
 * Wires up the objects that voice tests need: a manual scheduler and platform fakes at the bottom,
 * preferences and a database in temporary folders above them, then configuration, language,
 * overlay and recorder. Later members take references to earlier ones, so the order of declaration
 * is part of the design. GoogleTest builds a new fixture for each test, so these members carry
 * nothing over from one test to the next.
 */
#pragma once

#include "base/prefs/LanguageManger.h"
#include "base/prefs/LocalizedStringTables.h"
#include "base/session/RVUserInfoData.h"
#include "base/storage/AppPaths.h"
#include "base/storage/OrvSqliteOperation.h"
#include "base/storage/RVSanboxFileManager.h"
#include "base/storage/UserDefaults.h"
#include "device/config/DeviceConfigManger.h"
#include "device/permissions/PermissionPage.h"
#include "platform/fake/FakeAudioInput.h"
#include "platform/fake/FakePermissions.h"
#include "platform/fake/FakeSystemLocale.h"
#include "tests/support/ManualScheduler.h"
#include "tests/support/TestEnvironment.h"
#include "ui/RVAuthorizeManager.h"
#include "ui/RVToastManager.h"
#include "voice/capture/RVAudioObjectManager.h"
#include "voice/panels/RVSpeechViewShow.h"

#include <QFile>

#include <gtest/gtest.h>

namespace voicetest
{

// Counts the requests to open the page instead of showing one, so a test can check opened.
class RecordingPermissionPage : public PermissionPage
{
public:
    void openAuthWebView() override { ++opened; }

    int opened = 0;
};

// The voice input's neighbours over a private documents folder and preferences, in
// Chinese: the real overlay, toast, recorder and permission answers of a fake desktop.
class VoiceInputFixture : public ::testing::Test
{
protected:
    // Runs once the members exist. A derived fixture that overrides it without calling it picks
    // its own language.
    void SetUp() override { language.setUiLanguageCode(QStringLiteral("zh")); }

    // A missing or unreadable file gives the same empty array as an empty file.
    static QByteArray readFile(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    testsupport::ManualScheduler scheduler;
    // Placed before the objects below, so it is set up ahead of them and taken down after they are
    // gone.
    testsupport::ScopedScheduler scoped { scheduler };
    QString documents = testsupport::makeTemporaryFolder(QStringLiteral("documents"));
    platform::FakeSystemLocale locale;
    platform::FakePermissions permissions;
    platform::FakeSettingsPanes panes;
    platform::FakeAudioInput audioInput;
    RVUserInfoData session;
    UserDefaults defaults { testsupport::makeTemporaryFolder(QStringLiteral("defaults"))
        + QStringLiteral("/UserDefaults.json") };
    OrvSqliteOperation database { testsupport::makeTemporaryFolder(QStringLiteral("database"))
        + QStringLiteral("/OrvSqliteDataBase.sqlite") };
    NoInterfaceTexts texts;
    // Members are initialized in the order of declaration: moved above session, defaults, database
    // or texts, this would receive references to objects not yet constructed.
    DeviceConfigManger config { session, defaults, database, texts };
    LanguageManger language { defaults, config, locale, AppPaths::resourceDirectory() };
    LocalizedStringTables tables { AppPaths::resourceDirectory() };
    RecordingPermissionPage page;
    RVAuthorizeManager authorize { { .permissions = permissions,
        .settingsPanes = panes,
        .language = language,
        .stringTables = tables,
        .page = page } };
    RVSanboxFileManager files { documents };
    RVSpeechViewShow overlay { language, config };
    RVToastManager toast;
    // Declared last and so destroyed first, while files and overlay still exist.
    RVAudioObjectManager recorder { files, overlay };
};

} // namespace voicetest
