/*
 * Checks how RVAuthorizeManager asks for permissions, opens the settings panes and shows its
 * alerts, with a fake desktop behind it. A test sets answers or windows in FakePermissions, calls
 * the manager, and then reads the question count, the panes opened in FakeSettingsPanes or the
 * captured standard output. The interface speaks of permissions by index, 0 to 4, and several
 * tests fix which permission each index means.
 */
#include "base/prefs/InterfaceTextTables.h"
#include "base/prefs/LanguageManger.h"
#include "base/prefs/LocalizedStringTables.h"
#include "base/storage/AppPaths.h"
#include "base/storage/OrvSqliteOperation.h"
#include "device/config/DeviceConfigManger.h"
#include "device/permissions/PermissionPage.h"
#include "platform/fake/FakePermissions.h"
#include "platform/fake/FakeSystemLocale.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/StdoutCapture.h"
#include "tests/support/TestEnvironment.h"
#include "ui/RVAuthorizeManager.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>

#include <gtest/gtest.h>

namespace
{

using platform::Permission;

// The permission answers of a desktop that the test sets.
class SystemPermissions : public ::testing::Test
{
protected:
    // This runs before the members are destroyed, so no alert outlives the manager and panes it
    // may still refer to. The widget list is a copy, which is why windows can be deleted while
    // walking it.
    ~SystemPermissions() override
    {
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (qobject_cast<QMessageBox *>(window))
                delete window;
        }
    }

    // Returns null if no alert appears in time. If several are visible, the last one in the list
    // wins, so a test should have only one open.
    static QMessageBox *waitForAlert()
    {
        QMessageBox *shown = nullptr;
        testsupport::processEventsUntil([&] {
            for (QWidget *window : QApplication::topLevelWidgets()) {
                if (auto *alert = qobject_cast<QMessageBox *>(window); alert && alert->isVisible())
                    shown = alert;
            }
            return shown != nullptr;
        });
        return shown;
    }

    platform::FakePermissions permissions;
    platform::FakeSettingsPanes panes;
    RVUserInfoData session;
    UserDefaults defaults { AppPaths::documentsDirectory() + QStringLiteral("/permissions-test.json") };
    OrvSqliteOperation database { testsupport::makeTemporaryFolder(QStringLiteral("database"))
        + QStringLiteral("/database.sqlite") };
    NoInterfaceTexts texts;
    // Built from the four members above it, and itself needed by the language below, so the order
    // of these declarations matters.
    DeviceConfigManger config { session, defaults, database, texts };
    platform::FakeSystemLocale locale;
    LanguageManger language { defaults, config, locale, AppPaths::resourceDirectory() };
    LocalizedStringTables tables { AppPaths::resourceDirectory() };
    NullPermissionPage page;
    // Comes last because it is given the fakes, the language, the tables and the page, which must
    // exist before it and outlast it.
    RVAuthorizeManager authorize { { .permissions = permissions,
        .settingsPanes = panes,
        .language = language,
        .stringTables = tables,
        .page = page } };
};

TEST_F(SystemPermissions, EachIndexAsksItsOwnPermission)
{
    // The position in this array is the index the manager is expected to use for that permission.
    const Permission order[] = { Permission::Bluetooth, Permission::Microphone, Permission::SpeechRecognition,
        Permission::Accessibility, Permission::ScreenRecording };
    for (quint64 index = 0; index < 5; ++index) {
        SCOPED_TRACE(index);
        for (const Permission other : order)
            permissions.answers[other] = true;
        // Only one permission is denied in each round. With index 2, speech recognition is
        // missing: 2 must answer false, while 0, 1, 3 and 4 answer true, so no two indexes can
        // share a permission.
        permissions.answers[order[index]] = false;

        EXPECT_FALSE(authorize.checkSystemPermission(index));
        for (quint64 granted = 0; granted < 5; ++granted) {
            if (granted != index) {
                EXPECT_TRUE(authorize.checkSystemPermission(granted)) << granted;
            }
        }
    }
}

TEST_F(SystemPermissions, IndexesAboveFourAreGrantedWithoutAsking)
{
    // The last permission is denied, so an index that was cut down to 4 would answer false and be
    // noticed.
    permissions.answers[Permission::ScreenRecording] = false;

    EXPECT_TRUE(authorize.checkSystemPermission(5));
    EXPECT_TRUE(authorize.checkSystemPermission(7));
    // The answer must come from the index alone, without a question to the desktop.
    EXPECT_EQ(permissions.questions, 0);
}

TEST_F(SystemPermissions, MissingAccessibilityIsLoggedAndOnlyAnswered)
{
    permissions.answers[Permission::Accessibility] = false;
    testsupport::StdoutCapture log;

    EXPECT_FALSE(authorize.checkSystemPermission(RVAuthorizeManager::Accessibility));

    EXPECT_TRUE(log.text().contains(QStringLiteral("auxiliaryAuthorize == 0")));
    // Checking a permission must not open the settings by itself; that is left to
    // openSystemAuthority and the alerts.
    EXPECT_TRUE(panes.opened.isEmpty());
}

TEST_F(SystemPermissions, SettingsOpenForTheFiveIndexesOnly)
{
    // Runs two past the last valid index: 5 and 6 must open nothing, so five panes remain, in the
    // order of the indexes.
    for (quint64 index = 0; index < 7; ++index)
        authorize.openSystemAuthority(index);

    EXPECT_EQ(panes.opened,
        QList<Permission>({ Permission::Bluetooth, Permission::Microphone, Permission::SpeechRecognition,
            Permission::Accessibility, Permission::ScreenRecording }));
}

TEST_F(SystemPermissions, AllPermissionsAreAskedAndAMissingOneOpensThePage)
{
    {
        // The inner block ends this capture before the second one starts. No answers are set yet,
        // and the fake counts them as granted.
        testsupport::StdoutCapture log;
        EXPECT_TRUE(authorize.checkAllSystemPermission());
        EXPECT_FALSE(log.text().contains(QStringLiteral("permission page")));
    }
    // The first check asked questions too, so the count starts again here.
    permissions.questions = 0;
    permissions.answers[Permission::Bluetooth] = false;
    testsupport::StdoutCapture log;

    EXPECT_FALSE(authorize.checkAllSystemPermission());

    // The first permission is already missing, yet all five are asked: the check does not stop at
    // the first refusal.
    EXPECT_EQ(permissions.questions, 5);
    EXPECT_TRUE(log.text().contains(QStringLiteral("The permission page is not built yet")));
}

TEST_F(SystemPermissions, RequestsLogTheAnswer)
{
    struct Case {
        bool microphone;
        const char *logged;
    };
    // Only the microphone answer changes between the rounds. Speech recognition has no answer set,
    // so it is reported as granted both times.
    for (const Case &c : { Case { true, "Microphone access granted" }, Case { false, "Microphone access denied" } }) {
        permissions.answers[Permission::Microphone] = c.microphone;
        testsupport::StdoutCapture log;

        authorize.requestMicrophoneAuthorization();
        authorize.requestSpeechRecognitionAuthorization();

        EXPECT_TRUE(log.text().contains(QString::fromUtf8(c.logged))) << qPrintable(log.text());
        EXPECT_TRUE(log.text().contains(QStringLiteral("User granted speech recognition authorization.")));
    }
}

TEST_F(SystemPermissions, AlertsOpenTheirSettingsOnlyFromTheReauthoriseButton)
{
    struct Case {
        // Pointers to the three methods let one loop drive all the alerts.
        void (RVAuthorizeManager::*show)();
        const char *title;
        Permission pane;
    };
    const Case cases[] = {
        { &RVAuthorizeManager::showNoAllowRecognization,
            "抱歉，我们检测到您未授权语音识别权限，语言识别功能将不能使用！", Permission::SpeechRecognition },
        { &RVAuthorizeManager::doNotHaveMicrophonePermission,
            "抱歉，我们检测到您未授权麦克风使用权限，语言识别功能将不能使用！", Permission::Microphone },
        { &RVAuthorizeManager::showAccessibilityStateCloseTips, "抱歉，我们检测到您未授权辅助功能权限",
            Permission::Accessibility },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        for (const char *button : { "不使用", "重新授权" }) {
            // Forgets the pane opened in the round before, so that the comparison sees this press
            // alone.
            panes.opened.clear();
            (authorize.*c.show)();
            QMessageBox *alert = waitForAlert();
            ASSERT_NE(alert, nullptr);
            EXPECT_EQ(alert->text(), QString::fromUtf8(c.title));
            QAbstractButton *chosen = nullptr;
            for (QAbstractButton *candidate : alert->buttons()) {
                if (candidate->text() == QString::fromUtf8(button))
                    chosen = candidate;
            }
            ASSERT_NE(chosen, nullptr) << button;
            chosen->click();
            // Gives the event loop a moment to finish with the alert, so that the next round
            // doesn't pick it up, and to show a pane that is opened late.
            testsupport::processEventsFor(20);

            // Only "重新授权" opens a pane, and just the one that belongs to the alert; "不使用" leaves
            // the list empty.
            const QList<Permission> expected = QString::fromUtf8(button) == QStringLiteral("重新授权")
                ? QList<Permission> { c.pane }
                : QList<Permission> {};
            EXPECT_EQ(panes.opened, expected) << button;
        }
    }
}

TEST_F(SystemPermissions, ScreenRecordingTestNeedsEveryWindowNamed)
{
    // With no windows set by the test, nothing speaks against the permission and the answer is
    // true.
    EXPECT_TRUE(authorize.canRecordScreen());

    // The first window passes and the other two do not, so the result depends on more than the
    // first window looked at.
    permissions.windows = { { 12, QStringLiteral("Editor"), true }, { 42, QStringLiteral("Player"), false },
        { 50, QStringLiteral("Viewer"), false } };
    testsupport::StdoutCapture log;

    EXPECT_FALSE(authorize.canRecordScreen());

    EXPECT_TRUE(log.text().contains(QStringLiteral("windowInfo get Fail pid:42 appName:Player")));
    // The search ends at the first window that fails, 42, so the third is never reported although
    // it would fail as well.
    EXPECT_FALSE(log.text().contains(QStringLiteral("Viewer")));
}

} // namespace
