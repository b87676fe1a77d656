/*
 * Exercises the Linux HID backend, and the USB link built on it, against emulated hidraw nodes. A
 * test adds nodes to the bus, starts monitoring or the manager, then writes input reports to a
 * node and reads back the frames the link sent there. Delayed requests run on a manual clock,
 * while plug events and input reports arrive in real time and are awaited with waitUntil(). Output
 * is read in the order it was written, so earlier frames have to be read off before a later one
 * can be checked.
 */
#include "base/util/NotificationCenter.h"
#include "base/util/NotificationNames.h"
#include "device/protocol/DpiManger.h"
#include "device/protocol/SendDataManage.h"
#include "platform/linux/LinuxHidBackend.h"
#include "tests/device/protocol/NullParserNeighbours.h"
#include "tests/device/usb/EmulatedHidBus.h"
#include "tests/device/usb/UsbLinkHarness.h"
#include "tests/support/ManualScheduler.h"
#include "tests/support/ReportFixtures.h"

#include <QThread>

#include <gtest/gtest.h>

namespace
{

using platform::HidDeviceProperties;
using testsupport::EmulatedHidBus;
using testsupport::reportFixture;
using testsupport::waitUntil;

constexpr int kMouseNode = 0;
constexpr int kPointerNode = 1;
constexpr int kLoaderNode = 2;

// The mouse and its pointer share both ids and both strings; the report descriptor alone tells
// them apart. The backend reads usage page 0xFF02, usage 1 from the first and page 0x0001, usage 2
// from the second.
const EmulatedHidBus::Device kMouse { 0xABC8, 0xC109, "Pavex.AI", "Morva Duo", EmulatedHidBus::vendorPageDescriptor() };
const EmulatedHidBus::Device kMousePointer { 0xABC8, 0xC109, "Pavex.AI", "Morva Duo",
    EmulatedHidBus::mouseDescriptor() };
const EmulatedHidBus::Device kLoader { 0x046A, 0x0011, "Loader", "Boot", EmulatedHidBus::loaderDescriptor() };

// The device's reports come whole, 64 bytes each, as a HID device sends them.
QByteArray inputReport(const char *fixture)
{
    // A fixture of 20 bytes gets 44 zero bytes. One longer than 64 would stay as it is, because a
    // negative count gives an empty QByteArray.
    QByteArray report = reportFixture(QString::fromLatin1(fixture));
    return report.append(QByteArray(64 - report.size(), '\0'));
}

class EmulatedMouse : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp() keeps the test body from running, so no test touches a bus
        // that isn't there.
        if (!EmulatedHidBus::isAvailable())
            FAIL() << "run it under umockdev-wrapper, as ctest does";
    }

    EmulatedHidBus bus;
};

TEST_F(EmulatedMouse, BackendReportsPresentAndPluggedDevicesWithTheirProperties)
{
    // These two nodes exist before the backend does; the last argument is true further down, where
    // a node is plugged in while monitoring runs.
    ASSERT_EQ(bus.add(kMouseNode, kMouse, false), "/dev/hidraw0");
    ASSERT_EQ(bus.add(kPointerNode, kMousePointer, false), "/dev/hidraw1");

    platform::LinuxHidBackend backend;
    QList<HidDeviceProperties> arrived;
    QList<HidDeviceProperties> removed;
    backend.startMonitoring([&arrived](const HidDeviceProperties &device) { arrived << device; },
        [&removed](const HidDeviceProperties &device) { removed << device; });

    // Nothing is awaited here: startMonitoring() has to report the nodes already present before it
    // returns. Their order isn't part of the contract, hence the sort by path.
    ASSERT_EQ(arrived.size(), 2);
    std::sort(arrived.begin(), arrived.end(), [](const auto &a, const auto &b) { return a.path < b.path; });
    EXPECT_EQ(arrived[0].path, "/dev/hidraw0");
    EXPECT_EQ(arrived[0].vendorId, 0xABC8);
    EXPECT_EQ(arrived[0].productId, 0xC109);
    EXPECT_EQ(arrived[0].usagePage, 0xFF02);
    EXPECT_EQ(arrived[0].usage, 1);
    EXPECT_EQ(arrived[0].manufacturer, "Pavex.AI");
    EXPECT_EQ(arrived[0].product, "Morva Duo");
    EXPECT_EQ(arrived[1].path, "/dev/hidraw1");
    EXPECT_EQ(arrived[1].usagePage, 0x0001);
    EXPECT_EQ(arrived[1].usage, 2);

    // A later arrival comes as an event, so it must be awaited. It is appended after the sorted
    // pair and can be checked at index 2.
    ASSERT_EQ(bus.add(kLoaderNode, kLoader, true), "/dev/hidraw2");
    ASSERT_TRUE(waitUntil([&arrived] { return arrived.size() == 3; }));
    EXPECT_EQ(arrived[2].path, "/dev/hidraw2");
    EXPECT_EQ(arrived[2].vendorId, 0x046A);
    EXPECT_EQ(arrived[2].usagePage, 0x0001);
    EXPECT_EQ(arrived[2].usage, 0);

    bus.unplug(kMouseNode);
    ASSERT_TRUE(waitUntil([&removed] { return !removed.isEmpty(); }));
    EXPECT_EQ(removed[0].path, "/dev/hidraw0");
    EXPECT_EQ(removed[0].productId, 0xC109) << "a removed node keeps the properties it arrived with";
}

// The link on the real backend, with its own parser and session.
struct LinuxUsbLink {
    // The observer's callback captures this, so the struct must stay at one address while
    // notifications can come.
    LinuxUsbLink()
    {
        NotificationCenter::defaultCenter().addObserver(QString::fromLatin1(NotificationName::RefreshView), &observer,
            [this](const QVariant &) { ++refreshViews; });
    }

    RVMouseInfoItem &mouse() { return *session.mouseInfoItem(); }

    testsupport::ManualScheduler scheduler;
    testsupport::ScopedScheduler schedulerScope { scheduler };
    RVUserInfoData session;
    platform::LinuxHidBackend backend;
    QList<QJsonObject> pidList { testsupport::identification(QStringLiteral("0xABC8"), QStringLiteral("0xC109")) };
    testsupport::NullParserNeighbours nulls;
    // The parser and the manager need each other. The parser is built first and gets the address
    // of a manager that doesn't exist yet, so it may store the pointer but not call through it
    // during construction. Swapping the two members would hand the manager an unbuilt parser.
    ConnectionDataManager parser { nulls.around(session, &manager) };
    UsbManager manager { UsbManager::Collaborators {
        .backend = backend, .parser = parser, .session = session, .pidList = pidList } };
    QObject observer;
    int refreshViews = 0;
};

TEST_F(EmulatedMouse, TheLinkTalksToThePluggedMouseUntilItIsUnplugged)
{
    bus.add(kPointerNode, kMousePointer, false);
    LinuxUsbLink link;
    link.manager.start();
    EXPECT_FALSE(link.manager.deviceRef()) << "the pointer interface of a known mouse is not the link";

    bus.add(kMouseNode, kMouse, true);
    ASSERT_TRUE(waitUntil([&link] { return link.manager.deviceRef().has_value(); }));
    EXPECT_EQ(link.manager.deviceRef()->path, "/dev/hidraw0");

    // The requests wait on the manual clock, so without this step nothing would be there to read.
    // Information is asked for first, then the code.
    link.scheduler.advance(1000);
    EXPECT_EQ(bus.readOutput(kMouseNode, 8).toHex(), "0a04a00000000000");
    EXPECT_EQ(bus.readOutput(kMouseNode, 8).toHex(), "0a03270000000000");

    ASSERT_TRUE(bus.writeInput(kMouseNode, inputReport("info_model_265")));
    ASSERT_TRUE(waitUntil([&link] { return !link.mouse().sn.isEmpty(); }));
    EXPECT_EQ(link.mouse().sn, "tovu120056789abc");
    EXPECT_EQ(link.mouse().deviceNum, 265) << "new layout: the manufacturer string came through hidapi";
    EXPECT_EQ(link.mouse().deviceConnectionMode, 1);
    EXPECT_EQ(link.refreshViews, 1);

    QThread::msleep(50);
    ASSERT_TRUE(bus.writeInput(kMouseNode, inputReport("code_20_bytes")));
    ASSERT_TRUE(waitUntil([&link] { return !link.mouse().code.isEmpty(); }));
    EXPECT_EQ(link.mouse().code, "11223344556677");

    NullBleFrameWriter noBle;
    SendDataManage sender(SendDataManage::Collaborators { .usb = link.manager, .ble = noBle, .session = link.session });
    // The number travels in the fourth byte: 0x34 gives 0a 03 22 34, filled with zeros to 8 bytes.
    sender.sendDpiNum(0x34);
    EXPECT_EQ(bus.readOutput(kMouseNode, 8).toHex(), "0a03223400000000");

    bus.unplug(kMouseNode);
    // The information report raised the first refresh and the unplug raises the second. The code
    // report in between must raise none, or this wait would end while the record is still full.
    ASSERT_TRUE(waitUntil([&link] { return link.refreshViews == 2; }));
    EXPECT_TRUE(link.mouse().sn.isEmpty());
    EXPECT_FALSE(link.manager.deviceRef());
}

// The link whose parser hands each report's sensor type to the DPI levels.
struct LinuxUsbLinkWithDpiLevels {
    testsupport::ManualScheduler scheduler;
    testsupport::ScopedScheduler schedulerScope { scheduler };
    RVUserInfoData session;
    platform::LinuxHidBackend backend;
    QList<QJsonObject> pidList { testsupport::identification(QStringLiteral("0xABC8"), QStringLiteral("0xC109")) };
    testsupport::NullParserNeighbours nulls;
    NullBleFrameWriter noBle;
    // Here the manager is bound by reference before it is built, which is fine as long as the
    // frame sender doesn't use it in its constructor. The levels need the sender, the parser needs
    // the levels and the manager needs the parser, so the member order follows that chain.
    SendDataManage frames { SendDataManage::Collaborators { .usb = manager, .ble = noBle, .session = session } };
    DpiManger dpi { session, frames };
    ConnectionDataManager parser { nulls.around(session, &manager, nullptr, nullptr, &dpi) };
    UsbManager manager { UsbManager::Collaborators {
        .backend = backend, .parser = parser, .session = session, .pidList = pidList } };
};

TEST_F(EmulatedMouse, ADeviceInfoReportSetsTheLevelsAndAChosenLevelReachesTheMouse)
{
    bus.add(kMouseNode, kMouse, false);
    LinuxUsbLinkWithDpiLevels link;
    link.manager.start();
    ASSERT_TRUE(link.manager.deviceRef());
    link.scheduler.advance(1000);
    // Reads off the information and code requests; otherwise the check at the end would get one of
    // them instead of the DPI frame.
    bus.readOutput(kMouseNode, 8);
    bus.readOutput(kMouseNode, 8);

    ASSERT_TRUE(bus.writeInput(kMouseNode, inputReport("info_sensor_type_2")));
    ASSERT_TRUE(waitUntil([&link] { return !link.session.mouseInfoItem()->sn.isEmpty(); }));
    EXPECT_EQ(link.dpi.getMouseDpiArray(), QStringList({ "800dpi", "1200dpi", "1600dpi", "2400dpi" }));
    EXPECT_EQ(link.dpi.getDpiStringWithDpiNum(), "800dpi");

    // "2400dpi" is the last of the four levels the report set, and it goes out as number 0x3e in
    // the fourth byte.
    link.dpi.setDpiNumByIndex(link.dpi.getIndexWithDpiString("2400dpi"));
    EXPECT_EQ(bus.readOutput(kMouseNode, 8).toHex(), "0a03223e00000000");
}

TEST_F(EmulatedMouse, TheLoaderGetsUnnumberedReportsAndAnswersItsReceiver)
{
    bus.add(kLoaderNode, kLoader, false);
    LinuxUsbLink link;
    QList<QByteArray> answers;
    // The receiver is installed before start(), so it is in place before the loader's first report
    // can come.
    link.manager.hidOtaUpdateBlock([&answers](const QByteArray &answer) { answers << answer; });
    link.manager.start();
    ASSERT_TRUE(link.manager.otaDeviceRef());

    link.manager.otaStartsOpen();
    const QByteArray open = bus.readOutput(kLoaderNode, 65);
    // 65 bytes: a leading 00, which is the report number hidapi expects for a device without
    // numbered reports, then 0a 00 01 02 and 60 zero bytes, written as 120 hex digits.
    EXPECT_EQ(open.toHex(), "000a000102" + QByteArray(120, '0'));

    // Input carries no number byte: 8 bytes and 56 zeros make the 64 that must reach the receiver
    // unchanged, while the mouse record stays empty.
    const QByteArray answer = QByteArray::fromHex("0100040000100008") + QByteArray(56, '\0');
    ASSERT_TRUE(bus.writeInput(kLoaderNode, answer));
    ASSERT_TRUE(waitUntil([&answers] { return !answers.isEmpty(); }));
    EXPECT_EQ(answers[0], answer);
    EXPECT_TRUE(link.mouse().sn.isEmpty());
}

} // namespace
