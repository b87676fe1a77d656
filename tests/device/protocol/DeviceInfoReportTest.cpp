/*
 * Feeds stored device-info reports to the report parser over USB or Bluetooth LE and checks what
 * they leave behind: the mouse record in the session, the sensor type handed to the DPI sink and
 * the notification posted. The fake links decide how the model number is read, so a test sets them
 * before the report arrives. Whether a report counts as the first, and whether a device code
 * survives it, depends on the record already in the session, so tests drop that record to start
 * afresh.
 */
#include "tests/device/protocol/ReportParserTest.h"
#include "tests/support/StdoutCapture.h"

namespace
{

using testsupport::ReportParserTest;
using ReportParserDeviceInfo = ReportParserTest;

const QString kRefreshView = QString::fromLatin1(NotificationName::RefreshView);
const QString kRefreshPower = QString::fromLatin1(NotificationName::RefreshPower);

// The connection mode follows the link of the report: 1 over USB, 2 over Bluetooth LE. With no USB
// mouse open the fake gives an empty manufacturer, so the third row reads its model number in the
// old layout and gets 3.
TEST_F(ReportParserDeviceInfo, BuildsTheConnectedMouseRecord)
{
    const struct {
        const char *fixture;
        bool overBluetooth;
        const char *manufacturer; // of an open USB mouse; nullptr: none open
        qint64 connectionMode;
        bool isOpenDownUrl;
        double power;
        qint64 dpi;
        qint64 sensorType;
        qint64 deviceNum;
        const char *softwareVersion;
        const char *sn;
    } cases[] = {
        { "info_model_265", false, "Pavex.AI", 1, true, 85, 3, 12, 265, "7", "tovu120056789abc" },
        { "info_model_35", true, nullptr, 2, false, 100, 2, 12, 35, "12", "tovuab00ef012345" },
        { "info_key_byte_0a", false, nullptr, 1, false, 50, 1, 12, 3, "7", "tovufe00ba987654" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.fixture);
        // The fakes outlive a row: without this, the manufacturer opened by the first row would
        // still choose the layout in the third.
        usb.open = false;
        if (c.manufacturer)
            usb.openDevice(0xABC8, 0xCA10, QString::fromLatin1(c.manufacturer), QStringLiteral("Mouse"));
        session.setMouseInfoItem(nullptr);
        dpi.sensorTypes.clear();

        receive(QString::fromLatin1(c.fixture), c.overBluetooth);
        const RVMouseInfoItem &m = mouse();
        EXPECT_EQ(m.deviceConnectionMode, c.connectionMode);
        EXPECT_EQ(m.isOpenDownUrl, c.isOpenDownUrl);
        EXPECT_EQ(m.power, c.power);
        EXPECT_EQ(m.dpi, c.dpi);
        EXPECT_EQ(m.type, c.sensorType);
        EXPECT_EQ(m.deviceNum, c.deviceNum);
        EXPECT_EQ(m.softwareVersion, QString::fromLatin1(c.softwareVersion));
        EXPECT_EQ(m.sn, QString::fromLatin1(c.sn));
        EXPECT_TRUE(m.code.isEmpty());
        EXPECT_TRUE(m.productURL.isEmpty());
        EXPECT_EQ(dpi.sensorTypes, QList<qint64>({ c.sensorType })) << "the sensor type picks the DPI table";
    }
    EXPECT_TRUE(keys.calls.isEmpty());
}

// Each link has its own sign of the new layout. Over USB the manufacturer decides, so the "another
// manufacturer" row stays old although the Bluetooth fake offers both the new service and the new
// agreement. Over Bluetooth LE the service or the agreement decides, so the last row stays old
// although a listed manufacturer is open on USB.
TEST_F(ReportParserDeviceInfo, ModelNumberLayoutFollowsTheManufacturerOrTheBluetoothService)
{
    const QString newService = QStringLiteral("0783FFF1-8535-B5A0-7140-A304D2495CB8");
    const struct {
        const char *description;
        bool overBluetooth;
        QString manufacturer;
        QStringList services;
        bool newAgreement;
        qint64 model265Report; // info_model_265: new 265, old 3
        qint64 model35Report; // info_model_35: new 9481, old 35
    } cases[] = {
        { "Trevik.Ltd", false, "Trevik.Ltd", {}, false, 265, 9481 },
        { "Pavex.AI", false, "Pavex.AI", {}, false, 265, 9481 },
        { "Pavex.usbAudio", false, "Pavex.usbAudio", {}, false, 265, 9481 },
        { "Lumora Inc.", false, "Lumora Inc.", {}, false, 265, 9481 },
        { "Pavex.QM.USB", false, "Pavex.QM.USB", {}, false, 265, 9481 },
        { "Corvane", false, "Corvane", {}, false, 265, 9481 },
        { "manufacturer compared with case", false, "pavex.ai", {}, false, 3, 35 },
        { "another manufacturer", false, "Logitech", { newService }, true, 3, 35 },
        { "new service, any case", true, "", { "FFF0", newService }, false, 265, 9481 },
        { "new agreement", true, "", { "FFF0" }, true, 265, 9481 },
        { "old service only", true, "Pavex.AI", { "FFF0", "B03F" }, false, 3, 35 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.description);
        usb.openDevice(0x1234, 0x5678, c.manufacturer, QStringLiteral("Mouse"));
        ble.services = c.services;
        ble.newAgreement = c.newAgreement;
        receive(QStringLiteral("info_model_265"), c.overBluetooth);
        EXPECT_EQ(mouse().deviceNum, c.model265Report);
        receive(QStringLiteral("info_model_35"), c.overBluetooth);
        EXPECT_EQ(mouse().deviceNum, c.model35Report);
    }
}

// Dropping the record makes the next report a first one again. A change of mouse without that step
// posts only the power refresh.
TEST_F(ReportParserDeviceInfo, FirstReportRefreshesTheViewAndLaterOnesThePower)
{
    receive(QStringLiteral("info_model_265"));
    const auto first = session.mouseInfoItem();
    receive(QStringLiteral("info_model_265_later"));
    EXPECT_NE(session.mouseInfoItem(), first) << "every report installs a new record";
    EXPECT_EQ(mouse().power, 84);
    EXPECT_EQ(posted, QStringList({ kRefreshView, kRefreshPower }));

    receive(QStringLiteral("info_model_35"), true);
    EXPECT_EQ(posted.last(), kRefreshPower) << "any later report counts, even of another mouse";

    session.setMouseInfoItem(nullptr); // the link lost the mouse
    receive(QStringLiteral("info_model_265"));
    EXPECT_EQ(posted.last(), kRefreshView);
}

TEST_F(ReportParserDeviceInfo, ReportsWithoutSerialOrTooShortChangeNothing)
{
    receive(QStringLiteral("info_model_265"));
    const auto installed = session.mouseInfoItem();
    // Wipes what the valid report left, so that the empty lists checked below speak for the two
    // refused reports alone.
    posted.clear();
    dpi.sensorTypes.clear();

    testsupport::StdoutCapture log;
    for (const char *fixture : { "info_zero_serial", "info_too_short" }) {
        SCOPED_TRACE(fixture);
        receive(QString::fromLatin1(fixture));
        EXPECT_EQ(session.mouseInfoItem(), installed);
    }
    EXPECT_TRUE(posted.isEmpty());
    EXPECT_TRUE(dpi.sensorTypes.isEmpty());
    // Sixteen hex digits are eight bytes, the length named in the next message: the short report
    // is logged even though it is refused.
    EXPECT_TRUE(log.text().contains("设备信息：0a0500550300093c"));
    EXPECT_TRUE(log.text().contains("Ignoring a device-info report of 8 bytes; it needs 16"));
}

// A new record takes over the code of the one before it only for the same mouse, so the third row
// ends with an empty code where the second keeps 11223344556677.
TEST_F(ReportParserDeviceInfo, KeepsTheDeviceCodeWhileTheMouseIsTheSame)
{
    const struct {
        const char *description;
        std::vector<const char *> reports;
        bool overBluetooth;
        const char *code;
    } cases[] = {
        // The Bluetooth LE link asks for the code first, then the information.
        { "code before the first information", { "code_12_bytes", "info_model_265" }, true, "1122334455667788" },
        { "information, code, information", { "info_model_265", "code_20_bytes", "info_model_265_later" }, false,
            "11223344556677" },
        { "another mouse", { "info_model_265", "code_20_bytes", "info_model_35" }, false, "" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.description);
        session.setMouseInfoItem(nullptr);
        for (const char *report : c.reports)
            receive(QString::fromLatin1(report), c.overBluetooth);
        EXPECT_EQ(mouse().code, QString::fromLatin1(c.code));
    }
}

// Six bytes become twelve hex digits with the second pair set to 00, so 123456789abc loses its 34.
// Serials that differ only in that byte therefore come out equal.
TEST(ReportParserSerialNumber, PutsTovuInFrontAndZeroesTheSecondByte)
{
    EXPECT_EQ(ConnectionDataManager::getSN(QByteArray::fromHex("123456789abc")), "tovu120056789abc");
    EXPECT_EQ(ConnectionDataManager::getSN(QByteArray::fromHex("00ff00000001")), "tovu000000000001");
}

} // namespace
