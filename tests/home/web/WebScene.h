/*
 * Builds the collaborators of the application's web views as members of one object and gathers
 * them for a view in webContext. Preferences and database are files in temporary folders, the
 * device configuration comes from a tree the constructor fills, and the fakes keep records that
 * tests read back. The members lean on one another in declaration order. A scene has to be
 * declared before the views built over it, so that they are gone before it is.
 */
#pragma once

#include "base/prefs/InterfaceTextTables.h"
#include "base/prefs/LanguageManger.h"
#include "base/prefs/LocalizedStringTables.h"
#include "base/session/RVUserInfoData.h"
#include "base/storage/AppPaths.h"
#include "base/storage/OrvSqliteOperation.h"
#include "base/storage/ServiceSettings.h"
#include "base/storage/UserDefaults.h"
#include "device/config/DeviceConfigManger.h"
#include "home/web/DownloadFileManager.h"
#include "home/web/HomeWebContext.h"
#include "home/web/HomeWebProfile.h"
#include "home/web/LocalHtmlManager.h"
#include "home/web/NavigationRules.h"
#include "home/web/PageClassifier.h"
#include "platform/fake/FakeFileDialogs.h"
#include "platform/fake/FakeSystemLocale.h"
#include "platform/fake/FakeWorkspace.h"
#include "tests/device/config/BuiltinConfigTree.h"
#include "tests/support/TestEnvironment.h"
#include "ui/MainWindowAccess.h"
#include "ui/RVToastManager.h"

#include <QByteArray>
#include <QWidget>

#include <memory>

namespace testsupport
{

// A main window the desktop's dialogs can be attached to; never shown.
struct SceneMainWindow : MainWindowAccess {
    QWidget *mainWindow() const override { return window.get(); }
    // Made together with the struct, so the application object has to exist by then: Qt allows no
    // widget without one.
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
};

// The neighbours of the web side, real where a user has them: a device configuration of
// one built-in model, the preferences, the shipped pages; the desktop's dialogs and
// browser are fakes.
class WebScene
{
public:
    // The body runs after all the members are built, m_tree among them. Until its last line the
    // configuration has listed nothing.
    explicit WebScene(const QByteArray &modelJson = R"({"devTab": []})")
    {
        // The number opening the folder name is the model number the mouse reports on the next
        // line; the two have to agree.
        m_tree.addModel(QStringLiteral("30.Thirty"), modelJson);
        connectMouse(session, 30);
        // Dialogs answer by themselves. A test that needs one held open sets this to false and
        // answers it later through answerNext.
        fileDialogs.answerAtOnce = true;
        // Comes last, when the tree holds the model and the session names it.
        config.listFilesAndDirectoriesAt(m_tree.path());
    }

    // What the web views work with, over this scene and the given profile.
    HomeWebContext webContext(HomeWebProfile &profile)
    {
        return { .profile = profile,
            .downloads = downloads,
            .fileDialogs = fileDialogs,
            .workspace = workspace,
            .rules = rules,
            .pages = classifier,
            .language = language,
            .session = session };
    }

    // Built from top to bottom: config takes session, defaults, database and texts, so moving one
    // of them below it would hand over an object not yet constructed.
    RVUserInfoData session;
    UserDefaults defaults { makeTemporaryFolder(QStringLiteral("web-defaults")) + QStringLiteral("/defaults.json") };
    OrvSqliteOperation database { makeTemporaryFolder(QStringLiteral("web-database"))
        + QStringLiteral("/database.sqlite") };
    NoInterfaceTexts texts;
    DeviceConfigManger config { session, defaults, database, texts };
    platform::FakeSystemLocale locale;
    LanguageManger language { defaults, config, locale, AppPaths::resourceDirectory() };
    LocalizedStringTables tables { AppPaths::resourceDirectory() };
    RVToastManager toast;
    platform::FakeFileDialogs fileDialogs;
    platform::FakeWorkspace workspace;
    // Not owned by the scene but common to the process, unlike the members around it.
    const ServiceSettings &settings = ServiceSettings::shared();
    SceneMainWindow mainWindow;
    LocalHtmlManager localPages { config, AppPaths::resourcePath(QStringLiteral("pages")) };
    PageClassifier classifier { config, localPages };
    NavigationRules rules { config, settings };
    DownloadFileManager downloads { { .fileDialogs = fileDialogs,
        .toast = toast,
        .language = language,
        .stringTables = tables,
        .settings = settings,
        .mainWindow = mainWindow } };

private:
    // Declared last, so no initialiser above may use it.
    BuiltinConfigTree m_tree;
};

} // namespace testsupport
