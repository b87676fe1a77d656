#include "voice/commands/SearchCmdManager.h"
#include "base/session/RVUserInfoData.h"
#include "base/storage/UserDefaults.h"
#include "device/config/DeviceConfigManger.h"
#include "device/config/MKeyManager.h"
#include "platform/fake/FakeWorkspace.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QUrl>

#include <gtest/gtest.h>

namespace
{

TEST(VoiceCommands, OpenFileOpensTheMKeysFileOrFolder)
{
    const QString folder = testsupport::makeTemporaryFolder(QStringLiteral("chosen")) + QStringLiteral("/a folder");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString file = folder + QStringLiteral("/notes 1.txt");
    QFile created(file);
    ASSERT_TRUE(created.open(QIODevice::WriteOnly));
    created.close();

    RVUserInfoData session;
    UserDefaults defaults(testsupport::makeTemporaryFolder(QStringLiteral("defaults")) + QStringLiteral("/d.json"));
    OrvSqliteOperation database(
        testsupport::makeTemporaryFolder(QStringLiteral("database")) + QStringLiteral("/OrvSqliteDataBase.sqlite"));
    NoInterfaceTexts texts;
    DeviceConfigManger config(session, defaults, database, texts);
    MKeyManager keys(defaults, config);
    platform::FakeWorkspace workspace;
    SearchCmdManager commands(keys, workspace);

    const QList<std::pair<QString, QStringList>> cases = {
        { file, { file } },
        { folder, { folder } },
        { QUrl::fromLocalFile(file).toString(), { file } },
        { QStringLiteral("file://") + file, { file } },
        { QString(), {} },
        { folder + QStringLiteral("/gone.txt"), {} },
        { QStringLiteral("file:relative"), {} },
    };
    for (const auto &[fileUrl, opened] : cases) {
        SCOPED_TRACE(qPrintable(fileUrl));
        workspace.openedFiles.clear();
        keys.setFileUrl(fileUrl);
        commands.openFile();
        EXPECT_EQ(workspace.openedFiles, opened);
        EXPECT_TRUE(workspace.openedUrls.isEmpty());
    }
}

} // namespace
