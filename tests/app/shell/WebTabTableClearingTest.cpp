#include "app/shell/DefaultStartupServices.h"
#include "base/storage/OrvSqliteOperation.h"
#include "base/storage/OrvSqliteTables.h"
#include "tests/app/shell/StartupNeighbours.h"
#include "tests/base/storage/SampleTabRecord.h"
#include "tests/support/StdoutCapture.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace
{

class StartupWebTabTable : public ::testing::Test
{
protected:
    testsupport::StartupNeighbours neighbours;
    OrvSqliteOperation &database = neighbours.database;
};

TEST_F(StartupWebTabTable, IsEmptiedThroughTheApplicationDatabaseAndKept)
{
    const QString table = OrvSqliteTables::DeviceConfigKey;
    ASSERT_TRUE(database.createTableWithtableName(table, SampleTabRecord()));
    int batches = 0;
    database.insertsDataBaseWithtableName<SampleTabRecord>(table,
        { sampleTab(7, QStringLiteral("7AI_0")), sampleTab(8, QStringLiteral("8AI_0")) },
        [&](const QList<SampleTabRecord> &failed) { batches += failed.isEmpty(); });
    ASSERT_EQ(batches, 1);

    DefaultStartupServices(neighbours.collaborators()).clearWebTabTable();

    EXPECT_TRUE(database.selectAllDataBaseWithtableName(table).isEmpty());
    EXPECT_TRUE(database.createTableWithtableName(table, SampleTabRecord()));
    bool inserted = false;
    database.insertDataBaseWithtableName(
        table, sampleTab(7, QStringLiteral("7AI_1")), [&](bool success, const QString &) { inserted = success; });
    EXPECT_TRUE(inserted) << "the table itself stays";
    EXPECT_EQ(QFileInfo(database.dataBase().databaseName()).fileName(), QStringLiteral("OrvSqliteDataBase.sqlite"));
}

TEST_F(StartupWebTabTable, MissingTableOnAFirstLaunchIsQuiet)
{
    database.createTableWithtableName(OrvSqliteTables::DeviceConfigKey, SampleTabRecord());
    ASSERT_TRUE(database.delectTableWithtableName(OrvSqliteTables::DeviceConfigKey));
    testsupport::StdoutCapture capture;

    DefaultStartupServices(neighbours.collaborators()).clearWebTabTable();

    EXPECT_TRUE(capture.text().isEmpty()) << qPrintable(capture.text());
    EXPECT_FALSE(database.dataBase().tables().contains(OrvSqliteTables::DeviceConfigKey)) << "clearing creates nothing";
}

} // namespace
