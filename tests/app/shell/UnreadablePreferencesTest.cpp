/*
 * Starts the application on a preferences file with broken JSON and checks that this does not
 * count as a version change. SetUp damages the file first, then opens a second store on it and
 * replaces the fixture's delegate with one that uses that store.
 */
#include "base/storage/AppPaths.h"
#include "tests/app/shell/StartupFixture.h"
#include "tests/support/StdoutCapture.h"

#include <QDir>
#include <QFile>

#include <memory>

namespace
{

// The start-up sequence over a preferences file that was cut off in the middle of a write.
class UnreadablePreferences : public StartupFixture
{
protected:
    void SetUp() override
    {
        // The text breaks off inside a key. Its readable part names version 2.1.10, older than the
        // 2.2.0 set below, so taking that version over would lead to a clearing.
        QFile file(defaults.filePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(R"({"kStoredVersionKey": "2.1.10", "audioLanguage)");
        file.close();
        webData = AppPaths::webProfileStorageDirectory() + QStringLiteral("/Local Storage");
        QDir().mkpath(webData);
        unreadable = std::make_unique<UserDefaults>(defaults.filePath());
        delegate = std::make_unique<AppDelegate>(services, platform, *unreadable, session, homeView.neighbours());
    }

    // The store belongs to this class and would be destroyed before the base class's delegate,
    // which was given a reference to it. The delegate therefore goes first.
    void TearDown() override { delegate.reset(); }

    QString webData;
    std::unique_ptr<UserDefaults> unreadable;
};

TEST_F(UnreadablePreferences, AreNoVersionChangeAndKeepTheCacheAndTheTabTable)
{
    QCoreApplication::setApplicationVersion(QStringLiteral("2.2.0"));
    delegate->checkAndClearCacheIfNeeded();

    EXPECT_FALSE(services.calls.contains(QStringLiteral("clearWebTabTable")));
    EXPECT_TRUE(QDir(webData).exists());
    // A new store on the same path shows what was written to disk, not what the delegate's store
    // holds in memory.
    EXPECT_EQ(UserDefaults(defaults.filePath()).stringForKey(QStringLiteral("kStoredVersionKey")), "2.2.0")
        << "the next start finds a version again";
}

TEST_F(UnreadablePreferences, AreReportedInTheLogFileOnceOutputGoesThere)
{
    testsupport::StdoutCapture capture;
    // Marks the point of redirection in the captured output, so that the text can be split there:
    // the report must be missing before it and present after it.
    qsizetype redirectedAt = -1;
    stdio().whenRedirected = [&] { redirectedAt = capture.text().size(); };

    delegate->applicationDidFinishLaunching();

    ASSERT_GE(redirectedAt, 0);
    const QString beforeRedirect = capture.text().left(redirectedAt);
    const QString afterRedirect = capture.text().mid(redirectedAt);
    const QString line = QStringLiteral("The preferences file ") + defaults.filePath();
    EXPECT_TRUE(afterRedirect.contains(line)) << qPrintable(afterRedirect);
    EXPECT_FALSE(beforeRedirect.contains(line)) << qPrintable(beforeRedirect);
    EXPECT_TRUE(afterRedirect.contains(QStringLiteral(".corrupt-20240305-090741-000")));
    EXPECT_FALSE(services.calls.contains(QStringLiteral("clearWebTabTable")));
}

} // namespace
