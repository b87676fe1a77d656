/*
 * Runs the version check once for each row of a table of stored and current versions. One
 * preference, a web data folder and the recorded call to clear the tab table show whether the
 * clearing took place.
 */
#include "base/storage/AppPaths.h"
#include "tests/app/shell/StartupFixture.h"
#include "tests/support/StdoutCapture.h"

#include <QDir>
#include <QFile>

#include <optional>

namespace
{

struct VersionCase {
    // Without a value nothing is stored, as on a first launch.
    std::optional<QString> stored;
    QString current;
    bool clears;
    QString logged;
};

// GoogleTest finds this function by argument-dependent lookup and uses it to print the parameter
// of a failing row.
void PrintTo(const VersionCase &c, std::ostream *out)
{
    *out << qPrintable(c.stored.value_or(QStringLiteral("none"))) << " -> " << qPrintable(c.current);
}

class VersionClearing : public StartupFixture, public ::testing::WithParamInterface<VersionCase>
{
};

TEST_P(VersionClearing, ClearsOnlyForANewerVersion)
{
    const VersionCase &c = GetParam();
    QCoreApplication::setApplicationVersion(c.current);
    if (c.stored)
        defaults.setString(*c.stored, QStringLiteral("kStoredVersionKey"));
    // Both this preference and the folder below have to vanish on a clearing and survive
    // otherwise.
    defaults.setInteger(3, QStringLiteral("audioLanguageIndexKey"));
    const QString webData = AppPaths::webProfileStorageDirectory() + QStringLiteral("/Local Storage");
    QDir().mkpath(webData);

    testsupport::StdoutCapture capture;
    delegate->checkAndClearCacheIfNeeded();

    EXPECT_TRUE(capture.text().contains(c.logged)) << qPrintable(capture.text());
    EXPECT_EQ(services.calls.contains(QStringLiteral("clearWebTabTable")), c.clears);
    EXPECT_EQ(defaults.contains(QStringLiteral("audioLanguageIndexKey")), !c.clears);
    EXPECT_EQ(QDir(webData).exists(), !c.clears);
    // value() is reached only in rows that do not clear, and it throws without a stored version,
    // so a row with nullopt has to have clears set to true.
    EXPECT_EQ(defaults.stringForKey(QStringLiteral("kStoredVersionKey")), c.clears ? c.current : c.stored.value());
    EXPECT_EQ(UserDefaults(defaults.filePath()).stringForKey(QStringLiteral("kStoredVersionKey")),
        defaults.stringForKey(QStringLiteral("kStoredVersionKey")))
        << "the stored version is on disk";
}

// The names follow the order of the rows below. A new row needs a name here at the same position,
// or the index runs past the array.
std::string caseName(const ::testing::TestParamInfo<VersionCase> &info)
{
    static const char *const names[] = { "FirstLaunch", "Newer", "Equal", "Older" };
    return names[info.index];
}

// The versions compare by number, not as text: 2.1.10 is newer than 2.1.9. An older application
// clears nothing and leaves the stored 2.2.0 in place.
INSTANTIATE_TEST_SUITE_P(Table, VersionClearing,
    ::testing::Values(VersionCase { std::nullopt, "2.1.10", true, "检测到新版本 2.1.10 > 无，清理缓存..." },
        VersionCase { "2.1.9", "2.1.10", true, "检测到新版本 2.1.10 > 2.1.9，清理缓存..." },
        VersionCase { "2.1.10", "2.1.10", false, "当前版本 2.1.10 与存储版本 2.1.10 一致，无需清理缓存" },
        VersionCase { "2.2.0", "2.1.10", false, "当前版本 2.1.10 与存储版本 2.2.0 一致，无需清理缓存" }),
    caseName);

} // namespace
