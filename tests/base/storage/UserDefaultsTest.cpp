/*
 * Exercises UserDefaults as a typed key-value store in one JSON file. A restart is played by
 * opening a second instance on the same path, and the tests also look at the file itself for its
 * bytes, its permissions and its neighbours in the folder. Two failures get their own setup: a
 * file that cannot be understood when the store opens, and a disk with no room when it writes. In
 * both the store goes on working in memory, and the bytes already on disk are kept. Setters take
 * the value first and the key second.
 */
#include "base/storage/UserDefaults.h"
#include "tests/support/FullFileSystem.h"
#include "tests/support/ManualScheduler.h"
#include "tests/support/StdoutCapture.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace
{

// Returns a path without creating the file, so a store opened on it starts with nothing to load.
QString freshFile()
{
    return testsupport::makeTemporaryFolder(QStringLiteral("defaults")) + QStringLiteral("/UserDefaults.json");
}

TEST(UserDefaults, ValuesKeepTheirTypesAcrossARestart)
{
    const QString path = freshFile();
    {
        // The block ends this instance before the next one loads the file, so what is read below
        // can come only from disk.
        UserDefaults defaults(path);
        defaults.setInteger(-1, QStringLiteral("signed"));
        // This is 2^53, the end of the range in which a double holds every integer exactly.
        defaults.setInteger(9007199254740992LL, QStringLiteral("large"));
        defaults.setBool(false, QStringLiteral("flag"));
        defaults.setString(QStringLiteral("中文 text"), QStringLiteral("text"));
        defaults.setDouble(0.5, QStringLiteral("ratio"));
        defaults.setObject(QVariantList { 1, QStringLiteral("two") }, QStringLiteral("list"));
        defaults.setObject(QVariantMap { { QStringLiteral("k"), true } }, QStringLiteral("map"));
    }
    UserDefaults reopened(path);
    EXPECT_EQ(reopened.integerForKey(QStringLiteral("signed")), -1);
    EXPECT_EQ(reopened.integerForKey(QStringLiteral("large")), 9007199254740992LL);
    EXPECT_TRUE(reopened.contains(QStringLiteral("flag")));
    EXPECT_FALSE(reopened.boolForKey(QStringLiteral("flag")));
    // boolForKey would also turn a stored 0 into false, so the raw variant is checked to prove
    // that a JSON boolean was kept.
    EXPECT_EQ(reopened.objectForKey(QStringLiteral("flag")).typeId(), QMetaType::Bool);
    EXPECT_EQ(reopened.stringForKey(QStringLiteral("text")), QStringLiteral("中文 text"));
    EXPECT_DOUBLE_EQ(reopened.doubleForKey(QStringLiteral("ratio")), 0.5);
    EXPECT_EQ(reopened.arrayForKey(QStringLiteral("list")).size(), 2);
    EXPECT_TRUE(reopened.dictionaryForKey(QStringLiteral("map")).value(QStringLiteral("k")).toBool());
}

TEST(UserDefaults, AbsentDiffersFromStoredZero)
{
    UserDefaults defaults(freshFile());
    EXPECT_FALSE(defaults.contains(QStringLiteral("n")));
    // The getter answers 0 for an absent key and for a stored 0 alike; contains is what tells them
    // apart.
    EXPECT_EQ(defaults.integerForKey(QStringLiteral("n")), 0);
    defaults.setInteger(0, QStringLiteral("n"));
    EXPECT_TRUE(defaults.contains(QStringLiteral("n")));
    defaults.removeObjectForKey(QStringLiteral("n"));
    EXPECT_FALSE(defaults.contains(QStringLiteral("n")));
}

TEST(UserDefaults, ReadsOtherTypesTheWayThePlatformDid)
{
    UserDefaults defaults(freshFile());
    defaults.setString(QStringLiteral("42abc"), QStringLiteral("digits"));
    defaults.setString(QStringLiteral("YES"), QStringLiteral("yes"));
    defaults.setInteger(7, QStringLiteral("seven"));
    // The leading digits count and the rest of the text is dropped. A number read as a list gives
    // an empty list, not a list of one.
    EXPECT_EQ(defaults.integerForKey(QStringLiteral("digits")), 42);
    EXPECT_TRUE(defaults.boolForKey(QStringLiteral("yes")));
    EXPECT_TRUE(defaults.boolForKey(QStringLiteral("seven")));
    EXPECT_EQ(defaults.stringForKey(QStringLiteral("seven")), QStringLiteral("7"));
    EXPECT_TRUE(defaults.arrayForKey(QStringLiteral("seven")).isEmpty());
}

TEST(UserDefaults, RemovingTheDomainForgetsEverythingOnDisk)
{
    const QString path = freshFile();
    UserDefaults defaults(path);
    defaults.setInteger(1, QStringLiteral("a"));
    defaults.setString(QStringLiteral("b"), QStringLiteral("b"));
    defaults.removePersistentDomain();
    // The first check looks at the running store's memory, the second at the file through a new
    // store; clearing just one of them would fail here.
    EXPECT_FALSE(defaults.contains(QStringLiteral("a")));
    EXPECT_FALSE(UserDefaults(path).contains(QStringLiteral("b")));
}

TEST(UserDefaults, FileIsPrivate)
{
    const QString path = freshFile();
    // This write creates the file, so the check below concerns the permissions it gets at birth.
    UserDefaults(path).setBool(true, QStringLiteral("x"));
    EXPECT_EQ(QFileInfo(path).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
}

// A file that cannot be opened reads the same as one without bytes: both give an empty array.
QByteArray contentsOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct UnreadableCase {
    const char *name;
    QByteArray contents;
    // A fragment of the message, looked for with contains, since the full text also names paths.
    QString reason;
};

void PrintTo(const UnreadableCase &c, std::ostream *out)
{
    *out << c.name;
}

class UnreadableFile : public ::testing::TestWithParam<UnreadableCase>
{
};

TEST_P(UnreadableFile, IsKeptAsideAndReportedLaterWhileTheStoreStartsEmpty)
{
    const UnreadableCase &c = GetParam();
    const QString path = freshFile();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(c.contents);
    // Closing flushes the bytes, so the store below sees the whole file.
    file.close();
    const auto readableByAll
        = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    // The file starts out readable by group and others. The later check on the copy thus proves
    // that its permissions were tightened and not just carried over.
    ASSERT_TRUE(file.setPermissions(readableByAll));
    testsupport::ManualScheduler clock;
    // The clock has to be in place before the store opens the file, because the name of the copy
    // carries the time: the expected suffix is 2024-03-05 09:07:41 and 000 milliseconds.
    testsupport::ScopedScheduler scopedClock(clock);

    // Capturing begins before the constructor runs, so a line printed while loading would be
    // caught. The problem must be held in loadProblem() instead.
    testsupport::StdoutCapture capture;
    UserDefaults defaults(path);

    const QString aside = path + QStringLiteral(".corrupt-20240305-090741-000");
    EXPECT_EQ(contentsOf(aside), c.contents) << "the unreadable file is kept beside the store";
    const auto groupAndOthers = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
        | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    EXPECT_EQ(QFileInfo(aside).permissions() & groupAndOthers, 0) << "as private as the store";
    // An ASSERT, because the lines below dereference the result.
    ASSERT_TRUE(defaults.loadProblem());
    EXPECT_TRUE(defaults.loadProblem()->contains(path)) << qPrintable(*defaults.loadProblem());
    EXPECT_TRUE(defaults.loadProblem()->contains(c.reason)) << qPrintable(*defaults.loadProblem());
    EXPECT_TRUE(defaults.loadProblem()->contains(aside)) << qPrintable(*defaults.loadProblem());
    EXPECT_TRUE(capture.text().isEmpty()) << "the line waits for the log file: " << qPrintable(capture.text());
    // The truncated row does contain this key before its text breaks off; nothing of a half-read
    // file may be used.
    EXPECT_FALSE(defaults.contains(QStringLiteral("kStoredVersionKey")));

    // The first write puts a valid file at the old path, which a new store then loads, while the
    // copy stays as it was.
    defaults.setBool(true, QStringLiteral("x"));
    EXPECT_TRUE(UserDefaults(path).boolForKey(QStringLiteral("x")));
    EXPECT_EQ(contentsOf(aside), c.contents) << "writing the store leaves the copy alone";
}

// The first three rows fail to parse. "[1, 2]" is valid JSON with an array at the top, so it gets
// a different reason.
INSTANTIATE_TEST_SUITE_P(Table, UnreadableFile,
    ::testing::Values(UnreadableCase { "Garbage", "{ not json", "is not valid JSON" },
        UnreadableCase { "Truncated", R"({"kStoredVersionKey": "2.1)", "is not valid JSON" },
        UnreadableCase { "Empty", "", "is not valid JSON" },
        UnreadableCase { "NoObject", "[1, 2]", "holds no JSON object" }),
    [](const ::testing::TestParamInfo<UnreadableCase> &info) { return std::string(info.param.name); });

TEST(UserDefaults, ReadableOrMissingFileHasNoProblemAndNoCopy)
{
    const QString path = freshFile();
    EXPECT_FALSE(UserDefaults(path).loadProblem()) << "missing";
    UserDefaults(path).setString(QStringLiteral("2.1.10"), QStringLiteral("kStoredVersionKey"));
    EXPECT_FALSE(UserDefaults(path).loadProblem()) << "readable";
    // Three stores have opened this path and one of them wrote to it; the listing shows that none
    // left a second file.
    EXPECT_EQ(QDir(QFileInfo(path).path()).entryList(QDir::Files), QStringList { QStringLiteral("UserDefaults.json") });
}

TEST(UserDefaultsOnAFullDisk, KeepsTheFileItHadAndSaysWhy)
{
    // Where such a file system cannot be set up, the test is skipped with the reason instead of
    // failing.
    testsupport::FullFileSystem disk;
    if (disk.unavailable())
        GTEST_SKIP() << qPrintable(*disk.unavailable());
    const QString path = disk.path() + QStringLiteral("/UserDefaults.json");
    UserDefaults defaults(path);
    defaults.setString(QStringLiteral("2.1.10"), QStringLiteral("kStoredVersionKey"));
    defaults.setString(QStringLiteral("zh_cn"), QStringLiteral("audioLanguageIndexKey"));
    // Taken while there is still room, after both settings have reached the disk; it is the
    // content that has to survive.
    const QByteArray before = contentsOf(path);
    disk.fill();

    testsupport::StdoutCapture log;
    // An explicit save reports failure by its return value. The setter after it attempts a write
    // of its own and fails too, so the log must hold the message twice.
    EXPECT_FALSE(defaults.synchronize());
    defaults.setBool(true, QStringLiteral("transOpenIndexKey"));

    EXPECT_EQ(contentsOf(path), before);
    // Hidden files are listed as well, since a temporary file could have a name that starts with a
    // dot.
    EXPECT_EQ(
        QDir(disk.path()).entryList(QDir::Files | QDir::Hidden), QStringList { QStringLiteral("UserDefaults.json") })
        << "no temporary file is left";
    EXPECT_EQ(
        log.text().count(QStringLiteral("Cannot write the preferences file %1: No space left on device").arg(path)), 2)
        << qPrintable(log.text());
    EXPECT_TRUE(defaults.boolForKey(QStringLiteral("transOpenIndexKey"))) << "the run goes on with the new value";
    // The next start loads the old file whole: zh_cn is there, and the flag set on the full disk
    // lived only in the running store.
    const UserDefaults nextStart(path);
    EXPECT_FALSE(nextStart.loadProblem());
    EXPECT_EQ(nextStart.stringForKey(QStringLiteral("audioLanguageIndexKey")), QStringLiteral("zh_cn"));
}

} // namespace
