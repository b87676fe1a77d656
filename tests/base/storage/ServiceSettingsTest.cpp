/*
 * Writes small INI files into temporary folders, loads them through ServiceSettings and checks
 * which value wins for a key. Files are given in order, defaults first, and a later one replaces
 * just the keys it holds. The tests also cover unusable files and values, which must be reported
 * while the earlier value stays, and the shared instance, which picks up file changes through
 * reload().
 */
#include "base/storage/ServiceSettings.h"
#include "tests/support/FileAccessOverride.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <functional>

namespace
{

void writeIni(const QString &path, const QByteArray &content)
{
    // WriteOnly truncates, so an earlier file at this path is replaced as a whole.
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(content);
}

QString writeIni(const QString &folder, const QString &name, const QByteArray &content)
{
    const QString path = folder + QLatin1Char('/') + name;
    writeIni(path, content);
    return path;
}

TEST(ServiceSettings, LaterFilesOverrideKeyByKey)
{
    const QString folder = testsupport::makeTemporaryFolder(QStringLiteral("settings"));
    const QString defaults = writeIni(folder, QStringLiteral("defaults.ini"),
        "[api]\nhosts=a.example, b.example ,c.example\nport=443\n[mail]\nhost=smtp.example\n");
    const QString user = writeIni(folder, QStringLiteral("user.ini"), "[api]\nport=8443\n");

    // The user file changes only api/port, so api/hosts and mail/host must still come from the
    // defaults. The last path does not exist and must not disturb the others.
    ServiceSettings settings({ defaults, user, folder + QStringLiteral("/missing.ini") });

    // The spaces around b.example in the file must be gone from the list entry.
    EXPECT_EQ(settings.listValue(QStringLiteral("api/hosts")),
        (QStringList { QStringLiteral("a.example"), QStringLiteral("b.example"), QStringLiteral("c.example") }));
    EXPECT_EQ(settings.intValue(QStringLiteral("api/port"), 0), 8443);
    EXPECT_EQ(settings.value(QStringLiteral("mail/host")), QStringLiteral("smtp.example"));
    EXPECT_EQ(settings.value(QStringLiteral("mail/user"), QStringLiteral("none")), QStringLiteral("none"));
    // The key exists but holds text that is no number, so the caller's fallback of 7 is expected.
    EXPECT_EQ(settings.intValue(QStringLiteral("mail/host"), 7), 7);
}

// A file the settings cannot use is named once, and the earlier files' values stand.
TEST(ServiceSettings, BadFilesAndValuesAreNamedAndTheDefaultsStay)
{
    struct Case {
        const char *name;
        // Gets a path where nothing exists yet and puts the case's file or folder there.
        std::function<void(const QString &path)> make;
        QString problem; // after the file's path
        QString sharedTimeoutMs;
        QString maxReplyBytes;
        QString host;
    };
    // The host column tells a rejected file from a rejected value. A file that cannot be used
    // leaves host at "a", while one with a bad number still supplies its host "b" and only the
    // number falls back, as with "abc" giving 30000.
    const QList<Case> cases = {
        { "good values", [](const QString &path) { writeIni(path, "[http]\nsharedTimeoutMs=500\n[mail]\nhost=b\n"); },
            {}, "500", "4194304", "b" },
        { "a folder in its place", [](const QString &path) { QDir().mkdir(path); },
            " is not a file; its settings are not used", "30000", "4194304", "a" },
        { "not readable",
            [](const QString &path) {
                writeIni(path, "[mail]\nhost=b\n");
                QFile::setPermissions(path, QFileDevice::WriteOwner);
            },
            " cannot be read (Permission denied); its settings are not used", "30000", "4194304", "a" },
        { "a time-out that is no number",
            [](const QString &path) { writeIni(path, "[http]\nsharedTimeoutMs=abc\n[mail]\nhost=b\n"); },
            " gives http/sharedTimeoutMs no whole number of 0 or more; the default is used", "30000", "4194304", "b" },
        { "a negative size", [](const QString &path) { writeIni(path, "[http]\nmaxReplyBytes=-5\n[mail]\nhost=b\n"); },
            " gives http/maxReplyBytes no whole number of 0 or more; the default is used", "30000", "4194304", "b" },
    };
    const QString folder = testsupport::makeTemporaryFolder(QStringLiteral("settings"));
    const QString defaults = folder + QStringLiteral("/defaults.ini");
    writeIni(defaults, "[http]\nsharedTimeoutMs=30000\nmaxReplyBytes=4194304\n[mail]\nhost=a\n");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case, since an earlier one may have left a folder or a write-only
        // file at user.ini.
        const QString user = testsupport::makeTemporaryFolder(QStringLiteral("user")) + QStringLiteral("/user.ini");
        c.make(user);
        // A process with root's rights can read a file whatever its mode, and the "not readable"
        // case depends on that being refused. This is set up after the case's file is made and
        // lasts to the end of the iteration.
        const testsupport::WithoutFileAccessOverride asTheOwner;

        const ServiceSettings settings({ defaults, user });

        const QString expected
            = c.problem.isEmpty() ? QString() : QStringLiteral("The settings file ") + user + c.problem;
        // Joining all problems into one text also catches a second or repeated message, not just a
        // missing one.
        EXPECT_EQ(settings.problems().join(QLatin1Char('\n')).toStdString(), expected.toStdString());
        EXPECT_EQ(settings.value(QStringLiteral("http/sharedTimeoutMs")), c.sharedTimeoutMs);
        EXPECT_EQ(settings.value(QStringLiteral("http/maxReplyBytes")), c.maxReplyBytes);
        EXPECT_EQ(settings.value(QStringLiteral("mail/host")), c.host);
    }
}

TEST(ServiceSettings, SharedSettingsFollowTheTestFile)
{
    writeIni(testsupport::isolatedRoot(), QStringLiteral("test-settings.ini"), "[probe]\nvalue=from-test\n");
    // The shared instance outlives a single test, so it has to be told to read the new file.
    ServiceSettings::shared().reload();
    EXPECT_EQ(ServiceSettings::shared().value(QStringLiteral("probe/value")), QStringLiteral("from-test"));
    // Removing the file and reloading keeps the probe value from reaching later tests, and shows
    // that reload() drops keys whose file is gone.
    QFile::remove(testsupport::isolatedRoot() + QStringLiteral("/test-settings.ini"));
    ServiceSettings::shared().reload();
    EXPECT_FALSE(ServiceSettings::shared().contains(QStringLiteral("probe/value")));
}

} // namespace
