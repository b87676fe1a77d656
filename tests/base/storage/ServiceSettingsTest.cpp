#include "base/storage/ServiceSettings.h"
#include "tests/support/TestEnvironment.h"

#include <QFile>

#include <gtest/gtest.h>

namespace
{

QString writeIni(const QString &folder, const QString &name, const QByteArray &content)
{
    const QString path = folder + QLatin1Char('/') + name;
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(content);
    return path;
}

TEST(ServiceSettings, LaterFilesOverrideKeyByKey)
{
    const QString folder = testsupport::makeTemporaryFolder(QStringLiteral("settings"));
    const QString defaults = writeIni(folder, QStringLiteral("defaults.ini"),
        "[api]\nhosts=a.example, b.example ,c.example\nport=443\n[mail]\nhost=smtp.example\n");
    const QString user = writeIni(folder, QStringLiteral("user.ini"), "[api]\nport=8443\n");

    ServiceSettings settings({ defaults, user, folder + QStringLiteral("/missing.ini") });

    EXPECT_EQ(settings.listValue(QStringLiteral("api/hosts")),
        (QStringList { QStringLiteral("a.example"), QStringLiteral("b.example"), QStringLiteral("c.example") }));
    EXPECT_EQ(settings.intValue(QStringLiteral("api/port"), 0), 8443);
    EXPECT_EQ(settings.value(QStringLiteral("mail/host")), QStringLiteral("smtp.example"));
    EXPECT_EQ(settings.value(QStringLiteral("mail/user"), QStringLiteral("none")), QStringLiteral("none"));
    EXPECT_EQ(settings.intValue(QStringLiteral("mail/host"), 7), 7);
}

TEST(ServiceSettings, SharedSettingsFollowTheTestFile)
{
    writeIni(testsupport::isolatedRoot(), QStringLiteral("test-settings.ini"), "[probe]\nvalue=from-test\n");
    ServiceSettings::shared().reload();
    EXPECT_EQ(ServiceSettings::shared().value(QStringLiteral("probe/value")), QStringLiteral("from-test"));
    QFile::remove(testsupport::isolatedRoot() + QStringLiteral("/test-settings.ini"));
    ServiceSettings::shared().reload();
    EXPECT_FALSE(ServiceSettings::shared().contains(QStringLiteral("probe/value")));
}

} // namespace
