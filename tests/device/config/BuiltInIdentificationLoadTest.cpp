/*
 * Sends recorded mouse reports through the parser and checks when the built-in configuration tree
 * gets loaded and what that does to the mouse's devieType. A full load by the configurations calls
 * the fixture's listener, which counts it and has the parser set the audio input mode again.
 * Parser, identifications and tests share one session, so the outcome is read from its mouse item.
 * The model folder is written in the fixture's constructor, since the first report already reads
 * the tree.
 */
#include "base/storage/OrvSqliteOperation.h"
#include "base/storage/UserDefaults.h"
#include "device/config/ConfiguredIdentificationSource.h"
#include "device/config/DeviceConfigManger.h"
#include "device/protocol/ConnectionDataManager.h"
#include "tests/device/config/BuiltinConfigTree.h"
#include "tests/device/protocol/ReportParserFakes.h"
#include "tests/support/ManualScheduler.h"
#include "tests/support/ReportFixtures.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace
{

// A USB mouse of model 265 whose built-in configuration says its audio comes inside its
// HID reports, with the parser, the configurations and the identifications wired as the
// application wires them.
class BuiltInIdentificationLoad : public ::testing::Test
{
protected:
    BuiltInIdentificationLoad()
    {
        tree.addModel(QStringLiteral("265.AudioMouse"), R"({"identification": [{"vid": "0xABC8", "pid": "0xCA10",
            "model": "265", "rawdata": true, "name": "Pavex.usbAudio"}]})");
        links.usb.openDevice(0xABC8, 0xCA10, QStringLiteral("Pavex.AI"), QStringLiteral("Pavex.usbAudio"));
        // The first report makes the identifications load the tree, so this listener calls back
        // into the parser while that parser is still handling the report.
        configs.setFullLoadListener([this] {
            ++fullLoads;
            parser.setUsbAudioInputMode();
        });
    }

    qint64 devieType() { return session.mouseInfoItem()->devieType; }

    testsupport::ManualScheduler scheduler;
    testsupport::ScopedScheduler schedulerScope { scheduler };
    testsupport::BuiltinConfigTree tree;
    RVUserInfoData session;
    UserDefaults defaults { testsupport::makeTemporaryFolder(QStringLiteral("defaults")) + "/UserDefaults.json" };
    OrvSqliteOperation database { testsupport::makeTemporaryFolder(QStringLiteral("database"))
        + QStringLiteral("/database.sqlite") };
    NoInterfaceTexts texts;
    DeviceConfigManger configs { session, defaults, database, texts };
    // Takes only the path of the tree; the folder for model 265 is added later, in the constructor
    // body, which is early enough because nothing is read before a report arrives.
    ConfiguredIdentificationSource identifications { configs, session, tree.path() };
    testsupport::FakeReportParserNeighbours links;
    ConnectionDataManager parser { { .usbLink = links.usb,
        .bleLink = links.ble,
        .keyEvents = links.keys,
        .audioDecoder = links.audio,
        .dpiTable = links.dpi,
        .identifications = identifications,
        .session = session } };
    int fullLoads = 0;
};

TEST_F(BuiltInIdentificationLoad, TheFirstReportOfAConnectionFindsTheAudioInsideTheReports)
{
    parser.beginProcessingTheConnectionData(testsupport::reportFixture(QStringLiteral("info_model_265")), false);
    EXPECT_EQ(devieType(), 6);
    EXPECT_TRUE(configs.isLocalFile());
    EXPECT_EQ(fullLoads, 1);

    parser.beginProcessingTheConnectionData(testsupport::reportFixture(QStringLiteral("info_model_265_later")), false);
    EXPECT_EQ(devieType(), 6);
    EXPECT_EQ(fullLoads, 1) << "loaded once";
}

TEST_F(BuiltInIdentificationLoad, EveryFullLoadRunsTheCheckAgain)
{
    // A configuration loaded before the mouse connected is kept; the main window's full
    // load later brings the model's own, and the check follows it.
    configs.listFilesAndDirectoriesAt(testsupport::makeTemporaryFolder(QStringLiteral("other")));
    // A folder with no models still counts as a full load, so the listener also runs here, before
    // any report has been parsed.
    ASSERT_EQ(fullLoads, 1);
    parser.beginProcessingTheConnectionData(testsupport::reportFixture(QStringLiteral("info_model_265")), false);
    EXPECT_EQ(fullLoads, 2) << "nothing was loaded yet: the first report loads";
    EXPECT_EQ(devieType(), 6);

    // Overwrites the 6 left by the report, so that the 6 expected below can only come from the
    // check that follows the third load.
    session.mouseInfoItem()->devieType = 1;
    configs.listFilesAndDirectoriesAt(tree.path());
    EXPECT_EQ(fullLoads, 3);
    EXPECT_EQ(devieType(), 6);
}

} // namespace
