/*
 * Checks what the application says at start about a preferences, settings or database file it
 * cannot use. Each row of a table spoils one file and gives the exact line expected for it; the
 * fixture builds the root over that file, redirects the log, writes the report and splits the
 * captured output at the moment of redirection. The line must stand once in the second part and
 * not in the first, and the file must be unchanged. A row may also check, while the root is alive,
 * which values are in force. One more test shows that usable files cause no such line.
 */
#include "app/shell/ApplicationRoot.h"
#include "base/net/HttpLimits.h"
#include "base/storage/ServiceSettings.h"
#include "platform/PlatformServices.h"
#include "platform/fake/FakeStdioRedirect.h"
#include "tests/support/DatabaseLockHolder.h"
#include "tests/support/FileAccessOverride.h"
#include "tests/support/StdoutCapture.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <memory>

namespace
{

// An unreadable file gives a marker instead of failing, so a comparison of before and after still
// works for it: both sides are then the marker.
QByteArray contentsOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<not readable>");
}

// ASSERT_TRUE returns from this helper only, which is why it returns void; the caller carries on
// after a failure. Earlier content is replaced.
void writeFile(const QString &path, const QByteArray &data)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
}

// Bytes that no program wrote as a database.
QByteArray noise(int length)
{
    // A xorshift generator with a fixed seed, so each run gets the same bytes and the same message
    // from SQLite.
    QByteArray bytes(length, Qt::Uninitialized);
    // The state must not start at zero, as shifts and exclusive-ors would keep it there and give
    // nothing but zero bytes.
    quint32 state = 2463534242u;
    for (char &byte : bytes) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // Only the low eight bits are kept. A state of 1 would become 8193 after the first two
        // steps and 270369 after the third, which gives the byte 33.
        byte = char(state);
    }
    return bytes;
}

// A database of many pages, cut off after its first half as by a copy that did not finish.
void writeCutShortDatabase(const QString &path)
{
    {
        // The connection and its query live in a block of their own, because removeDatabase needs
        // every object that uses the connection to be gone.
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("cut-short"));
        database.setDatabaseName(path);
        ASSERT_TRUE(database.open());
        QSqlQuery query(database);
        ASSERT_TRUE(query.exec(QStringLiteral("CREATE TABLE FMDBCustomizeCmdList (keyId, content)")));
        // One transaction spares a separate commit for each of the 400 rows. At 200 characters a
        // row they hold 80,000 characters, far more than one database page.
        ASSERT_TRUE(database.transaction());
        for (int row = 0; row < 400; ++row)
            ASSERT_TRUE(query.exec(QStringLiteral("INSERT INTO FMDBCustomizeCmdList VALUES (%1, '%2')")
                                       .arg(row)
                                       .arg(QString(200, QLatin1Char('x')))));
        ASSERT_TRUE(database.commit());
        database.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("cut-short"));
    QFile file(path);
    // The header at the front survives the cut, so SQLite still takes the file for a database and
    // calls it malformed, unlike the random bytes, which are "not a database".
    ASSERT_TRUE(file.resize(file.size() / 2));
}

// Writes a small usable database and closes it again, so that the only lock on it can be the one a
// case adds afterwards.
void writeDatabase(const QString &path)
{
    {
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("healthy"));
        database.setDatabaseName(path);
        ASSERT_TRUE(database.open());
        ASSERT_TRUE(QSqlQuery(database).exec(QStringLiteral("CREATE TABLE FMDBCustomizeCmdList (keyId, content)")));
        database.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("healthy"));
}

// The files the application reads at start, and another process that may hold one.
struct Files {
    QString preferences;
    QString settings;
    QString database;
    // Set only by the case of the locked database. It belongs to the fixture's files and so keeps
    // the lock for the whole run of the application.
    std::unique_ptr<testsupport::DatabaseLockHolder> holder;
};

// One row of the table. The test calls spoil first, then runs the application with defaultsHold,
// and last compares the output with line. A row without a check of its own gets an empty function.
struct Case {
    const char *name;
    // Spoils one of the files and gives its path.
    std::function<QString(Files &)> spoil;
    // The line that says so, for that path.
    std::function<QString(const QString &path)> line;
    // Holds while the application runs over the spoiled file.
    std::function<void()> defaultsHold = [] {};
};

// GoogleTest finds this overload by argument lookup and prints the case's name in its messages
// instead of the raw bytes of the struct.
void PrintTo(const Case &c, std::ostream *out)
{
    *out << c.name;
}

// Both places are filled in one call, so a "%2" inside the path would not be taken for the place
// of the problem.
QString settingsLine(const QString &path, const QString &problem)
{
    return QStringLiteral("The settings file %1 %2").arg(path, problem);
}

// Both limits are checked in each settings case: the one that is spoiled falls back to its
// default, and the other was never given.
void expectShippedHttpLimits()
{
    EXPECT_EQ(HttpLimits::sharedTimeoutMs(ServiceSettings::shared()), 30000);
    EXPECT_EQ(HttpLimits::maxReplyBytes(ServiceSettings::shared()), 4194304);
}

const QList<Case> &cases()
{
    static const QList<Case> table = {
        { "preferences that are no JSON",
            [](Files &files) {
                // The text stops inside a string value, hence "unterminated string" in the
                // expected line.
                writeFile(files.preferences, R"({"kStoredVersionKey": "2.1)");
                return files.preferences;
            },
            [](const QString &path) {
                return QStringLiteral("The preferences file %1 is not valid JSON (unterminated string)").arg(path);
            } },
        { "a settings file that cannot be read",
            [](Files &files) {
                // The value itself is valid, so if the file were read after all, the time-out
                // would be 500 and not the expected 30000.
                writeFile(files.settings, "[http]\nsharedTimeoutMs=500\n");
                QFile::setPermissions(files.settings, QFileDevice::WriteOwner);
                return files.settings;
            },
            [](const QString &path) {
                return settingsLine(
                    path, QStringLiteral("cannot be read (Permission denied); its settings are not used"));
            },
            expectShippedHttpLimits },
        { "a folder in place of the settings file",
            [](Files &files) {
                // mkdir makes one level only; the folder above it comes from the fixture's
                // constructor.
                QDir().mkdir(files.settings);
                return files.settings;
            },
            [](const QString &path) {
                return settingsLine(path, QStringLiteral("is not a file; its settings are not used"));
            },
            expectShippedHttpLimits },
        { "a time-out that is no number",
            [](Files &files) {
                writeFile(files.settings, "[http]\nsharedTimeoutMs=abc\n");
                return files.settings;
            },
            [](const QString &path) {
                return settingsLine(path,
                    QStringLiteral("gives http/sharedTimeoutMs no whole number of 0 or more; the default is used"));
            },
            expectShippedHttpLimits },
        { "a reply limit below zero",
            [](Files &files) {
                // A whole number, but below the lowest one allowed, so it gets the same message as
                // text would.
                writeFile(files.settings, "[http]\nmaxReplyBytes=-5\n");
                return files.settings;
            },
            [](const QString &path) {
                return settingsLine(
                    path, QStringLiteral("gives http/maxReplyBytes no whole number of 0 or more; the default is used"));
            },
            expectShippedHttpLimits },
        { "a database of random bytes",
            [](Files &files) {
                writeFile(files.database, noise(8192));
                return files.database;
            },
            [](const QString &path) {
                return QStringLiteral(
                    "The database %1 cannot be used (file is not a database); the file is left as it is")
                    .arg(path);
            } },
        { "a database cut short",
            [](Files &files) {
                writeCutShortDatabase(files.database);
                return files.database;
            },
            [](const QString &path) {
                return QStringLiteral("The database %1 cannot be used (database disk image is malformed); the file is "
                                      "left as it is")
                    .arg(path);
            } },
        { "a database another process holds",
            [](Files &files) {
                // The database is made and closed before the other process takes hold of it, since
                // creating the table needs the lock itself.
                writeDatabase(files.database);
                files.holder = std::make_unique<testsupport::DatabaseLockHolder>(files.database);
                // An EXPECT, because a fatal assertion cannot be used in a function that returns a
                // value.
                EXPECT_FALSE(files.holder->failure()) << qPrintable(files.holder->failure().value_or(QString()));
                return files.database;
            },
            [](const QString &path) {
                return QStringLiteral("The database %1 is locked by another process (database is locked); statements "
                                      "wait for it at most 250 ms")
                    .arg(path);
            },
            [] {
                // Asks the application's own connection for its wait, so this has to run while the
                // root is alive.
                QSqlQuery query(OrvSqliteOperation::shareOperation().dataBase());
                ASSERT_TRUE(query.exec(QStringLiteral("PRAGMA busy_timeout")) && query.next());
                EXPECT_EQ(query.value(0).toInt(), OrvSqliteOperation::LockedAtOpenBusyTimeoutMs)
                    << "the start is not held back by the usual wait";
            } },
    };
    return table;
}

// The application built over one spoiled file, its log redirected and its start-up report
// written, as the start-up sequence does, the output captured from before the root is built.
class BadStoredFiles : public ::testing::TestWithParam<Case>
{
protected:
    // Only paths and the configuration folder are prepared here; the files are left to the test.
    // The settings file is found through the environment variable, while the other two paths are
    // handed to the root, so the variable has to be set before start().
    BadStoredFiles()
    {
        const QString folder = testsupport::makeTemporaryFolder(QStringLiteral("bad-files"));
        files.preferences = folder + QStringLiteral("/UserDefaults.json");
        files.settings = folder + QStringLiteral("/config/deskloom.ini");
        files.database = folder + QStringLiteral("/OrvSqliteDataBase.sqlite");
        QDir().mkpath(folder + QStringLiteral("/config"));
        savedConfigFolder = qgetenv("DESKLOOM_CONFIG_DIR");
        qputenv("DESKLOOM_CONFIG_DIR", QFile::encodeName(folder + QStringLiteral("/config")));
        rootPaths = { files.preferences, files.database, ApplicationRoot::standardPaths().resources,
            folder + QStringLiteral("/Documents") };
    }

    ~BadStoredFiles() override { qputenv("DESKLOOM_CONFIG_DIR", savedConfigFolder); }

    // The output before and after the redirection.
    std::pair<QString, QString> start(const std::function<void()> &whileRunning)
    {
        testsupport::StdoutCapture capture;
        // Stays at -1 if the redirection never happens, which the check after the block reports.
        qsizetype redirectedAt = -1;
        auto &stdio = static_cast<platform::FakeStdioRedirect &>(*platform.stdio);
        // Notes how much had been captured when the log was redirected. With 120 characters by
        // then, the first 120 are the part before and the rest the part after.
        stdio.whenRedirected = [&] { redirectedAt = capture.text().size(); };
        {
            // Root may read any file; the user the application runs as may not.
            const testsupport::WithoutFileAccessOverride asTheUser;
            // Built after the file access override is dropped and destroyed before it returns, so
            // the root does all its work with an ordinary user's rights.
            ApplicationRoot root(platform, rootPaths);
            // The redirection comes before the report; in the other order the lines would fall
            // into the first part of the output.
            root.delegate().redirectNSlogToDocumentFolder();
            root.delegate().reportStoredFileProblems();
            whileRunning();
        }
        EXPECT_GE(redirectedAt, 0);
        // Read after the root is gone, so that anything it says while closing is included.
        const QString output = capture.text();
        return { output.left(redirectedAt), output.mid(redirectedAt) };
    }

    Files files;
    ApplicationRoot::Paths rootPaths;
    QByteArray savedConfigFolder;
    platform::Services platform = platform::makeFakeServices();
};

TEST_P(BadStoredFiles, AreSaidOnceInTheLogAndLeftAsTheyAre)
{
    const Case &c = GetParam();
    const QString path = c.spoil(files);
    // A folder has no bytes to compare, so for it the test checks only that it is still a folder.
    const bool folder = QFileInfo(path).isDir();
    const QByteArray before = folder ? QByteArray() : contentsOf(path);

    const auto [beforeRedirect, afterRedirect] = start(c.defaultsHold);

    const QString line = c.line(path);
    // Exactly one: a missing line and a repeated one both fail.
    EXPECT_EQ(afterRedirect.count(line), 1) << qPrintable(afterRedirect);
    EXPECT_FALSE(beforeRedirect.contains(line)) << "said in the log file: " << qPrintable(beforeRedirect);
    EXPECT_EQ(QFileInfo(path).isDir(), folder);
    if (!folder) {
        EXPECT_EQ(contentsOf(path), before) << "the file is left as it is";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, BadStoredFiles, ::testing::ValuesIn(cases()), [](const ::testing::TestParamInfo<Case> &info) {
        // Test names may hold only letters and digits here, so "a time-out that is no number"
        // becomes "atimeoutthatisnonumber". Names in the table must still differ once the rest is
        // dropped.
        std::string name;
        for (const char *c = info.param.name; *c; ++c)
            if (std::isalnum(static_cast<unsigned char>(*c)))
                name += *c;
        return name;
    });

// Runs without a parameter, which works because the fixture itself never calls GetParam().
TEST_F(BadStoredFiles, GoodFilesSayNothing)
{
    // 500 differs from the default of 30000, so the check below proves that the file was read. No
    // preferences file is written, and its absence must not be reported either.
    writeFile(files.settings, "[http]\nsharedTimeoutMs=500\n");
    writeDatabase(files.database);
    const auto [beforeRedirect, afterRedirect] = start([] {
        EXPECT_EQ(HttpLimits::sharedTimeoutMs(ServiceSettings::shared()), 500);
        EXPECT_FALSE(OrvSqliteOperation::shareOperation().openProblem());
    });
    // The searched texts are the openings shared by the table's lines, so any problem with one of
    // the three files would be found, in either part.
    for (const QString &output : { beforeRedirect, afterRedirect }) {
        EXPECT_FALSE(output.contains(QStringLiteral("The settings file"))) << qPrintable(output);
        EXPECT_FALSE(output.contains(QStringLiteral("The database"))) << qPrintable(output);
        EXPECT_FALSE(output.contains(QStringLiteral("The preferences file"))) << qPrintable(output);
    }
}

} // namespace
