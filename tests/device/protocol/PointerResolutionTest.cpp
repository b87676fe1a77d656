/*
 * Checks how DPI levels are converted between three forms: the name in the list, its position
 * there and the raw value the mouse uses. The sensor type selects both the list and the
 * conversion, so a test reports a type first and converts afterwards. Choosing a level runs the
 * whole chain, from position to raw value to a frame that ends up among the writes of the scripted
 * USB backend.
 */
#include "device/protocol/DpiManger.h"
#include "device/protocol/SendDataManage.h"
#include "tests/device/usb/UsbLinkHarness.h"
#include "tests/support/StdoutCapture.h"

#include <gtest/gtest.h>

namespace
{

using testsupport::hidInterface;

// The levels on a mouse of its own, whose frames go to a scripted USB interface.
class PointerResolution : public ::testing::Test, protected testsupport::UsbLinkHarness
{
protected:
    // Runs after the members below are built. The attached interface gives frames somewhere to go,
    // and mode 1 is what a device-info report over USB leaves in the record.
    PointerResolution()
    {
        manager.start();
        backend.attach(hidInterface(QStringLiteral("/dev/hidraw3"), 0xFF02));
        mouse().deviceConnectionMode = 1;
    }

    // What a device-info report of this sensor type does.
    void reportType(qint64 sensorType)
    {
        mouse().type = sensorType;
        dpi.setMouseDpiArrayWithType(sensorType);
    }

    // The lookup takes no argument but reads the raw value from the session's mouse, so it has to
    // be stored there first; it stays there after the call.
    QString nameOfRaw(qint64 rawDpi)
    {
        mouse().dpi = rawDpi;
        return dpi.getDpiStringWithDpiNum();
    }

    // Holds the writes since the fixture was built, so an unchanged result means that nothing more
    // was sent.
    QStringList sentFrames() const
    {
        QStringList frames;
        for (const auto &write : backend.writes)
            frames << QString::fromLatin1(write.report.toHex());
        return frames;
    }

    // Declaration order matters: members are built from top to bottom, frames needs noBle, and dpi
    // needs frames.
    NullBleFrameWriter noBle;
    SendDataManage frames { SendDataManage::Collaborators { .usb = manager, .ble = noBle, .session = session } };
    DpiManger dpi { session, frames };
};

const QStringList kDefaultLevels { "600", "800", "1000", "1200", "1600" };

TEST_F(PointerResolution, EveryLevelOfEveryTypeConvertsToItsRawValueAndBack)
{
    // The value raws[i] belongs to levels[i]. Both lists must be equally long, because the loop
    // counts the levels and uses the same index for the raws.
    struct Type {
        qint64 type;
        QStringList levels;
        QList<qint64> raws;
    };
    const QList<Type> types = {
        { 1, { "600", "800", "1000", "1200", "1600" }, { 0, 1, 2, 3, 4 } },
        { 2, { "800dpi", "1200dpi", "1600dpi", "2400dpi" }, { 17, 30, 46, 62 } },
        { 3, { "600", "800", "1000", "1300", "1600" }, { 0, 1, 2, 3, 4 } },
        { 4, { "800", "1000", "1200", "1600" }, { 0, 1, 2, 3 } },
        { 5, { "400", "600", "800", "1000", "1200", "1400", "1600" }, { 0, 1, 2, 3, 4, 6, 7 } },
        { 6, { "800", "1200", "1600", "2400", "3200", "4000" }, { 14, 23, 34, 45, 56, 66 } },
        { 7, { "600", "800", "1000", "1200", "1600", "1800", "2400" }, { 16, 21, 26, 32, 42, 48, 63 } },
        { 8, { "1600", "2000", "2400", "3200", "4000" }, { 0, 1, 2, 3, 4 } },
        { 9, { "800", "1600", "2400", "3000" }, { 35, 70, 104, 127 } },
        { 10, { "800", "1600", "2400", "3200", "5000" }, { 21, 42, 63, 84, 131 } },
        { 11, { "1200", "1600", "2000", "2400", "3200" }, { 32, 42, 53, 63, 84 } },
        { 12, { "1600", "2000", "2400", "3200", "4000" }, { 16, 20, 24, 32, 40 } },
    };
    for (const Type &t : types) {
        SCOPED_TRACE(t.type);
        reportType(t.type);
        // Ends the test on a wrong list, since the positions checked below would mean nothing in
        // it.
        ASSERT_EQ(dpi.getMouseDpiArray(), t.levels);
        for (qint64 index = 0; index < t.levels.size(); ++index) {
            SCOPED_TRACE(index);
            EXPECT_EQ(dpi.getDpiNumWithIndex(index), t.raws[index]);
            EXPECT_EQ(dpi.getIndexWithDpiNum(t.raws[index]), index);
            EXPECT_EQ(dpi.getIndexWithDpiString(t.levels[index]), index);
            EXPECT_EQ(nameOfRaw(t.raws[index]), t.levels[index]);
            EXPECT_LE(t.raws[index], 0xFF) << "the raw value travels in one byte";
        }
    }
}

TEST_F(PointerResolution, RawValuesBetweenAndBeyondTheLevelsFindTheirBand)
{
    struct Case {
        qint64 type;
        qint64 raw;
        qint64 index;
        QString name;
    };
    // Bands differ by type. For type 2 a level reaches up to the next raw value: 29 is still level
    // 0, whose own value is 17, and 30 starts level 1. For types 9 and 12 the raw value is the
    // upper end instead, so 36 is already level 1 of type 9. Past the top, types 9, 10 and 11 fall
    // back to level 0, while types 1, 8 and 12 return the raw value itself as the index, which has
    // no name.
    const QList<Case> cases = {
        { 2, 0, 0, "800dpi" },
        { 2, 29, 0, "800dpi" },
        { 2, 45, 1, "1200dpi" },
        { 2, 61, 2, "1600dpi" },
        { 2, 255, 3, "2400dpi" },
        { 5, 5, 5, "1400" },
        { 5, 6, 5, "1400" },
        { 6, 19, 0, "800" },
        { 6, 20, 1, "1200" },
        { 6, 60, 5, "4000" },
        { 7, 20, 0, "600" },
        { 7, 62, 5, "1800" },
        { 9, 36, 1, "1600" },
        { 9, 128, 0, "800" },
        { 9, 200, 0, "800" },
        { 10, 132, 0, "800" },
        { 11, 84, 4, "3200" },
        { 11, 85, 0, "1200" },
        { 12, 0, 0, "1600" },
        { 12, 16, 0, "1600" },
        { 12, 17, 1, "2000" },
        { 12, 41, 41, "" },
        { 1, 5, 5, "" },
        { 8, 200, 200, "" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("type %1 raw %2").arg(c.type).arg(c.raw).toStdString());
        reportType(c.type);
        EXPECT_EQ(dpi.getIndexWithDpiNum(c.raw), c.index);
        EXPECT_EQ(nameOfRaw(c.raw), c.name);
    }
}

// This conversion refuses nothing, so a caller has to check the range itself. Type 5 skips raw
// value 5, which turns index 5 into 6 and 7 into 8; type 2 shifts in the same way although its
// list ends at index 3.
TEST_F(PointerResolution, IndexesOutsideTheLevelsPassThroughAndTypeTwoShiftsAsTypeFive)
{
    struct Case {
        qint64 type;
        qint64 index;
        qint64 raw;
    };
    const QList<Case> cases = {
        { 5, 2, 2 },
        { 5, 5, 6 },
        { 5, 7, 8 },
        { 2, 4, 4 },
        { 2, 5, 6 },
        { 2, -1, -1 },
        { 6, 6, 6 },
        { 12, 9, 9 },
        { 1, 7, 7 },
        { 13, 3, 3 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("type %1 index %2").arg(c.type).arg(c.index).toStdString());
        reportType(c.type);
        EXPECT_EQ(dpi.getDpiNumWithIndex(c.index), c.raw);
    }
}

TEST_F(PointerResolution, TheDefaultListHoldsUntilAListedTypeAndAListIsNeverCleared)
{
    EXPECT_EQ(dpi.getMouseDpiArray(), kDefaultLevels);
    EXPECT_EQ(dpi.getIndexWithDpiNum(3), 3) << "no mouse converts as an unlisted type";
    EXPECT_EQ(nameOfRaw(1), "800");
    EXPECT_EQ(nameOfRaw(5), "");
    EXPECT_EQ(dpi.getIndexWithDpiString("2400dpi"), DpiManger::NotFound);

    for (qint64 unlisted : { 0, 13, 15, -1, 16 })
        reportType(unlisted);
    EXPECT_EQ(dpi.getMouseDpiArray(), kDefaultLevels) << "an unlisted type leaves the default";

    reportType(4);
    reportType(0);
    reportType(14);
    // A fresh record stands for the disconnect. The list is kept apart from it, so the list may
    // belong to an earlier type than the one in the record.
    session.setMouseInfoItem(std::make_shared<RVMouseInfoItem>());
    EXPECT_EQ(dpi.getMouseDpiArray(), QStringList({ "800", "1000", "1200", "1600" }))
        << "neither an unlisted type nor a disconnect clears the list";
}

// The name "2400dpi" is position 3 of type 2, whose raw value 62 is 0x3e, the fourth byte of the
// frame. A failed name lookup gives NotFound, which must be refused here like any other position
// outside 0 to 3.
TEST_F(PointerResolution, ALevelChosenByNameReachesTheMouseAndOnlyListPositionsAreSent)
{
    reportType(2);
    dpi.setDpiNumByIndex(dpi.getIndexWithDpiString("2400dpi"));
    EXPECT_EQ(sentFrames(), QStringList({ "0a03223e00000000" }));

    for (qint64 refused : { DpiManger::NotFound, qint64(4), qint64(-2), qint64(100) }) {
        SCOPED_TRACE(refused);
        // Made anew for each index, so that every refusal has to print its own message.
        testsupport::StdoutCapture capture;
        dpi.setDpiNumByIndex(refused);
        EXPECT_TRUE(capture.text().contains("Refusing DPI level")) << capture.text().toStdString();
    }
    EXPECT_EQ(sentFrames(), QStringList({ "0a03223e00000000" })) << "a refused index sends nothing";
}

} // namespace
