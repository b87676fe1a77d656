/*
 * Runs the version check against a local TLS server that plays the store's lookup service, and
 * judges it from outside: by the lines it logs, the toast text, the message box on screen and the
 * addresses handed to a fake workspace. A test first calls install(), which builds the helper,
 * then serve() to fix the reply, and then starts the check. The check ends later in the event
 * loop, so tests pump events until a log line, a box or a callback turns up. Where nothing more
 * may happen, they pump for another 50 ms before looking.
 */
#include "ui/CheckVersionHelper.h"

#include "base/storage/ServiceSettings.h"
#include "platform/fake/FakeWorkspace.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/ScopedSettings.h"
#include "tests/support/StdoutCapture.h"
#include "tests/support/TestTls.h"
#include "ui/RVToastManager.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

namespace
{

constexpr const char *StoreId = "1234567";

class UpdateCheck : public ::testing::Test
{
protected:
    UpdateCheck() { EXPECT_TRUE(m_store.listen()); }

    // Some tests leave their box open, and shownSheet() of the next test would find it. Each pass
    // deletes one visible box, which takes it off the top-level list, so the loop ends once none
    // is left.
    ~UpdateCheck() override
    {
        while (QMessageBox *sheet = shownSheet()) {
            // With the attribute cleared, closing the box cannot schedule a second deletion beside
            // the explicit one below.
            sheet->setAttribute(Qt::WA_DeleteOnClose, false);
            delete sheet;
        }
    }

    // The helper of an installed version, asking the lookup service at port.
    void install(const QString &installedVersion, quint16 port)
    {
        // The settings are in place before the helper is built, so it sees them whether it reads
        // them at construction or during the check. The CA certificate path is what lets a test
        // server with its own certificate be accepted over https.
        m_settings = std::make_unique<testsupport::ScopedSettings>(QMap<QString, QString> {
            { QStringLiteral("update/lookupBase"), QStringLiteral("https://127.0.0.1:%1").arg(port) },
            { QStringLiteral("update/storeBase"), QStringLiteral("https://store.test.invalid") },
            { QStringLiteral("update/storeId"), QString::fromLatin1(StoreId) },
            { QStringLiteral("update/timeoutMs"), QStringLiteral("500") },
            { QStringLiteral("tls/extraCaCertificates"), testsupport::testTlsMaterial().caCertificatePath } });
        // The text function returns its argument unchanged, so the tests can compare against the
        // Chinese source wording. installedVersion is passed in, which lets each test pretend to
        // be a different release.
        m_helper = std::make_unique<CheckVersionHelper>(CheckVersionHelper::Dependencies { ServiceSettings::shared(),
            m_toast, m_workspace, [](const QString &text) { return text; }, installedVersion });
    }

    void serve(const QByteArray &body) { m_store.setReply("GET", QStringLiteral("/lookup"), { .body = body }); }

    // "1.2.4" becomes a listing with one result whose version is "1.2.4"; an empty argument gives
    // an empty version string, not a missing key. The text goes in without JSON escaping, so it
    // must hold no quotes or backslashes.
    static QByteArray storeListing(const QString &version)
    {
        return QStringLiteral(R"({"resultCount":1,"results":[{"version":"%1"}]})").arg(version).toUtf8();
    }

    // Null when no message box is visible. Call it again after pumping events instead of keeping
    // the pointer, because a box may be deleted once it closes.
    static QMessageBox *shownSheet()
    {
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (auto *sheet = qobject_cast<QMessageBox *>(window); sheet && sheet->isVisible())
                return sheet;
        }
        return nullptr;
    }

    // Matches the whole button text. A title that fits no button clicks nothing, and the test then
    // fails because the box is still open.
    static void clickButton(QMessageBox *sheet, const QString &title)
    {
        for (QAbstractButton *button : sheet->buttons()) {
            if (button->text() == title)
                button->click();
        }
    }

    QString toastText() const { return m_toast.textBtn()->text(); }

    // Runs the check until the log line that ends it.
    bool checkUntilLogged(const testsupport::StdoutCapture &log, const QString &line)
    {
        // The capture has to be constructed before this call, or lines written early in the check
        // would be missed. The result is false when the line does not appear before the wait gives
        // up.
        m_helper->checkAppVersion();
        return testsupport::processEventsUntil([&] { return log.text().contains(line); });
    }

    testsupport::HttpTestServer m_store;
    std::unique_ptr<testsupport::ScopedSettings> m_settings;
    RVToastManager m_toast;
    platform::FakeWorkspace m_workspace;
    // Declared last so that it is destroyed first, while the toast, the workspace and the scoped
    // settings it was given still exist.
    std::unique_ptr<CheckVersionHelper> m_helper;
};

// offered tells whether the box must appear for this pair; otherwise the "up to date" toast is
// expected.
struct VersionCase {
    const char *name;
    const char *installed;
    const char *store;
    bool offered;
};

// GoogleTest finds this through the type's namespace and prints the case name in failure messages
// instead of the raw bytes of the struct.
void PrintTo(const VersionCase &c, std::ostream *out)
{
    *out << c.name;
}

class UpdateCheckVersions : public UpdateCheck, public ::testing::WithParamInterface<VersionCase>
{
};

// The pairs separate a part-by-part numeric comparison from simpler ones. Joining the digits would
// rank 1.2.10 (1210) above 1.3 (13), while by parts 3 beats 2 and nothing is offered. Comparing as
// text would put "10" before "9", yet 1.2.10 is later than 1.2.9. A missing part counts as zero,
// so 1.2 equals 1.2.0.
INSTANTIATE_TEST_SUITE_P(UpdateCheck, UpdateCheckVersions,
    ::testing::Values(VersionCase { "StoreNewer", "1.2.3", "1.2.4", true },
        VersionCase { "TrailingZeroIsEqual", "1.2", "1.2.0", false }, VersionCase { "Equal", "1.2.3", "1.2.3", false },
        VersionCase { "TwoDigitPartIsNotALargerNumber", "1.3", "1.2.10", false },
        VersionCase { "TwoDigitPartIsLater", "1.2.9", "1.2.10", true },
        VersionCase { "StoreWithoutVersion", "1.2.3", "", false }),
    [](const auto &info) { return std::string(info.param.name); });

TEST_P(UpdateCheckVersions, OffersTheStorePageOnlyForALaterVersion)
{
    install(QString::fromLatin1(GetParam().installed), m_store.port());
    serve(storeListing(QString::fromLatin1(GetParam().store)));
    testsupport::StdoutCapture log;

    ASSERT_TRUE(checkUntilLogged(log,
        QStringLiteral("当前版本号:%1\n商店版本号:%2")
            .arg(QLatin1String(GetParam().installed), QLatin1String(GetParam().store))))
        << log.text().toStdString();

    // This has to be an ASSERT, since the next lines index the first request. It also catches a
    // check that asks twice.
    ASSERT_EQ(m_store.requests().size(), 1u);
    EXPECT_TRUE(m_store.requests()[0].encrypted);
    EXPECT_EQ(m_store.requests()[0].query.queryItemValue(QStringLiteral("id")), QString::fromLatin1(StoreId));
    if (GetParam().offered) {
        // The box may open after the versions have been logged, so it gets a wait of its own.
        ASSERT_TRUE(testsupport::processEventsUntil([] { return shownSheet() != nullptr; }));
        EXPECT_EQ(shownSheet()->text(), QStringLiteral("发现新版本"));
        EXPECT_EQ(shownSheet()->informativeText(), QStringLiteral("是否前往更新?"));
        EXPECT_TRUE(toastText().isEmpty());
    } else {
        // The toast and the second log line are read without another wait: they must be there by
        // the time the versions line is seen.
        EXPECT_EQ(toastText(), QStringLiteral("当前已是最新版本"));
        EXPECT_TRUE(log.text().contains(QStringLiteral("版本号好像比商店大噢!检测到不需要更新")));
        testsupport::processEventsFor(50);
        EXPECT_EQ(shownSheet(), nullptr);
    }
}

struct SheetAnswer {
    const char *button;
    bool opensStorePage;
};

void PrintTo(const SheetAnswer &c, std::ostream *out)
{
    *out << c.button;
}

class UpdateCheckSheet : public UpdateCheck, public ::testing::WithParamInterface<SheetAnswer>
{
};

// The suite name generator cannot use the button titles, because GoogleTest accepts only ASCII
// letters, digits and underscores in parameter names.
INSTANTIATE_TEST_SUITE_P(UpdateCheck, UpdateCheckSheet,
    ::testing::Values(SheetAnswer { "确定", true }, SheetAnswer { "取消", false }),
    [](const auto &info) { return std::string(info.param.opensStorePage ? "Confirm" : "Cancel"); });

TEST_P(UpdateCheckSheet, OnlyTheFirstButtonOpensTheStorePage)
{
    install(QStringLiteral("1.0"), m_store.port());
    serve(storeListing(QStringLiteral("2.0")));
    m_helper->checkAppVersion();
    ASSERT_TRUE(testsupport::processEventsUntil([] { return shownSheet() != nullptr; }));

    clickButton(shownSheet(), QString::fromUtf8(GetParam().button));
    testsupport::processEventsFor(50);

    // Either answer must close the box; they differ just in what the workspace was asked to open.
    EXPECT_EQ(shownSheet(), nullptr);
    // For the confirming button the path ends in /app/id1234567?mt=8. Comparing the whole list
    // also fails if the page is opened twice.
    const QList<QUrl> expected = GetParam().opensStorePage
        ? QList<QUrl> { QUrl(QStringLiteral("https://store.test.invalid/app/id%1?mt=8").arg(QLatin1String(StoreId))) }
        : QList<QUrl> {};
    EXPECT_EQ(m_workspace.openedUrls, expected);
}

// Each case: what the lookup service answers, and the only line the check logs then.
struct FailureCase {
    const char *name;
    QByteArray body;
    const char *logged;
};

void PrintTo(const FailureCase &c, std::ostream *out)
{
    *out << c.name;
}

class UpdateCheckFailure : public UpdateCheck, public ::testing::WithParamInterface<FailureCase>
{
};

// An empty result list and an absent one must end alike. The unclosed array in BadJson makes the
// parser fail, and its expected text is just the start of the line, which is enough for a
// contains() check.
INSTANTIATE_TEST_SUITE_P(UpdateCheck, UpdateCheckFailure,
    ::testing::Values(
        FailureCase { "EmptyResults", R"({"resultCount":0,"results":[]})", "此APPID为未上架的APP或者查询不到" },
        FailureCase { "NoResults", R"({"resultCount":0})", "此APPID为未上架的APP或者查询不到" },
        FailureCase { "BadJson", R"({"results":[)", "hsUpdateAppError:" }),
    [](const auto &info) { return std::string(info.param.name); });

TEST_P(UpdateCheckFailure, EndsQuietlyWithALogLine)
{
    install(QStringLiteral("1.2.3"), m_store.port());
    serve(GetParam().body);
    testsupport::StdoutCapture log;

    ASSERT_TRUE(checkUntilLogged(log, QString::fromUtf8(GetParam().logged))) << log.text().toStdString();
    testsupport::processEventsFor(50);

    // This label begins the versions line, so its absence shows that the check stopped before
    // comparing.
    EXPECT_FALSE(log.text().contains(QStringLiteral("当前版本号")));
    EXPECT_TRUE(toastText().isEmpty());
    EXPECT_EQ(shownSheet(), nullptr);
}

TEST_F(UpdateCheck, ARefusedPortLogsOnlyNoNetwork)
{
    install(QStringLiteral("1.2.3"), testsupport::HttpTestServer::closedPort());
    testsupport::StdoutCapture log;

    ASSERT_TRUE(checkUntilLogged(log, QStringLiteral("没有网络")));
    testsupport::processEventsFor(50);

    // One newline means exactly one logged line, so a second message about the same failure would
    // be caught.
    EXPECT_EQ(log.text().count(QLatin1Char('\n')), 1) << log.text().toStdString();
    EXPECT_TRUE(toastText().isEmpty());
    EXPECT_EQ(shownSheet(), nullptr);
}

TEST_F(UpdateCheck, AStoreThatNeverAnswersEndsByTheTimeOutWhileTheInterfaceRuns)
{
    install(QStringLiteral("1.2.3"), m_store.port());
    // The reply is due after 60 s but the configured time-out is 500 ms, so the time-out must end
    // the check. Version 9.0 would raise a box if the reply were used after all.
    m_store.setReply(
        "GET", QStringLiteral("/lookup"), { .body = storeListing(QStringLiteral("9.0")), .delayMs = 60000 });
    testsupport::StdoutCapture log;
    bool answeredWhileWaiting = false;
    // Tells a waiting check from a blocking one. If checkAppVersion() held the thread until the
    // time-out, this timer could fire only afterwards, find the line already logged and leave the
    // flag false.
    QTimer::singleShot(20, [&] { answeredWhileWaiting = !log.text().contains(QStringLiteral("没有网络")); });

    ASSERT_TRUE(checkUntilLogged(log, QStringLiteral("没有网络")));

    EXPECT_TRUE(answeredWhileWaiting);
    EXPECT_EQ(shownSheet(), nullptr);
}

// The caller learns when each check has ended, whatever its outcome; the completion it
// passes stays uncalled.
TEST_F(UpdateCheck, TheEndIsReportedOnceForEveryOutcomeAndTheCompletionNever)
{
    // Each entry changes the set-up made by the loop's install(). The last one installs again with
    // a closed port, replacing the helper before the check starts.
    const std::vector<std::pair<const char *, std::function<void()>>> outcomes {
        { "newer", [this] { serve(storeListing(QStringLiteral("2.0"))); } },
        { "same", [this] { serve(storeListing(QStringLiteral("1.0"))); } },
        { "unlisted", [this] { serve(R"({"results":[]})"); } },
        { "no network", [this] { install(QStringLiteral("1.0"), testsupport::HttpTestServer::closedPort()); } },
    };
    for (const auto &[name, prepare] : outcomes) {
        SCOPED_TRACE(name);
        install(QStringLiteral("1.0"), m_store.port());
        prepare();
        int completions = 0;
        int ends = 0;
        m_helper->checkAppVersion([&completions](const QVariant &) { ++completions; }, [&ends] { ++ends; });
        // The end must not be reported from inside checkAppVersion(): a caller can finish its own
        // work after the call before the callback runs.
        EXPECT_EQ(ends, 0);
        ASSERT_TRUE(testsupport::processEventsUntil([&ends] { return ends > 0; }));
        testsupport::processEventsFor(50);
        EXPECT_EQ(ends, 1);
        EXPECT_EQ(completions, 0);
    }
}

} // namespace
