#include "base/storage/OrvSqliteOperation.h"
#include "base/storage/OrvSqliteTables.h"
#include "device/config/DeviceConfigModel.h"
#include "tests/device/config/TabListWrites.h"
#include "tests/support/TestEnvironment.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace
{

// The writer stores tab lists of one model in a loop, starting from whatever the killed
// writer before it left, and is killed before a statement that moves through its writes:
// the first save, a longer list, a shorter one, and again. Whatever statement the kill
// comes before, the table holds the old list or the new one whole.
TEST(WebTabsKilledWhileWriting, TheTableHoldsTheOldOrTheNewListWhole)
{
    const QString path
        = testsupport::makeTemporaryFolder(QStringLiteral("killed")) + QStringLiteral("/OrvSqliteDataBase.sqlite");
    bool anyWritten = false;
    for (int statement = 2; statement < 300; statement += 11) {
        SCOPED_TRACE(statement);
        QProcess writer;
        writer.start(QStringLiteral(DESKLOOM_TAB_LIST_WRITER), { path, QString::number(statement) });
        ASSERT_TRUE(writer.waitForFinished(60000)) << qPrintable(writer.errorString());
        ASSERT_EQ(writer.exitStatus(), QProcess::CrashExit) << writer.readAllStandardError().toStdString();
        anyWritten = anyWritten || writer.readAllStandardOutput().contains("written\n");

        OrvSqliteOperation database(path);
        const QList<DeviceConfigModel> rows
            = database.selectAllDataBaseWithtableName<DeviceConfigModel>(OrvSqliteTables::DeviceConfigKey);
        EXPECT_EQ(tablistwrites::problemOf(rows).toStdString(), "");
        EXPECT_TRUE(!anyWritten || !rows.isEmpty()) << "a stored list is never lost";
    }
}

} // namespace
