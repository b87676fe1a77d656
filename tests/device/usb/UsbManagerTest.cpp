/*
 * Checks the USB link's rules against a fake HID backend that records writes and delivers
 * arrivals, removals and input reports on demand. A test starts the manager, attaches interfaces,
 * then looks at which one was chosen, what was written to it and what the parser put into the
 * mouse record. The manual scheduler decides when the delayed requests fall due, and notification
 * counters show how often views were told to refresh or the mouse was reported lost. Command
 * frames go to the mouse interface as 8-byte reports, loader frames to the loader as 64 bytes
 * after a zero report number.
 */
#include "base/util/NotificationCenter.h"
#include "base/util/NotificationNames.h"
#include "tests/device/usb/UsbLinkHarness.h"
#include "tests/support/ManualScheduler.h"
#include "tests/support/ReportFixtures.h"
#include "tests/support/StdoutCapture.h"

#include <gtest/gtest.h>

namespace
{

using platform::FakeHidBackend;
using platform::HidDeviceProperties;
using testsupport::hidInterface;
using testsupport::identification;
using testsupport::reportFixture;
using testsupport::UsbLinkHarness;

const QString kMouse = QStringLiteral("/dev/hidraw3");
const QString kSecondInterface = QStringLiteral("/dev/hidraw4");
const QString kInfoRequest = QStringLiteral("0a04a00000000000");
const QString kCodeRequest = QStringLiteral("0a03270000000000");

QByteArray bytes(const char *hexText)
{
    return QByteArray::fromHex(hexText);
}

// Keeps the order of writing and drops what went to other nodes, so a comparison with a list
// checks order, count and target at once.
QStringList writtenReports(const FakeHidBackend &backend, const QString &path)
{
    QStringList reports;
    for (const FakeHidBackend::Write &write : backend.writes) {
        if (write.path == path)
            reports << QString::fromLatin1(write.report.toHex());
    }
    return reports;
}

// The harness is a base class, so its manager is built before the manual scheduler below is
// installed. Tests that advance the clock therefore rely on the manager taking the current
// scheduler when an interface attaches, not when it is built.
class UsbLink : public ::testing::Test, protected UsbLinkHarness
{
protected:
    UsbLink()
    {
        NotificationCenter::defaultCenter().addObserver(QString::fromLatin1(NotificationName::RefreshView), &observer,
            [this](const QVariant &) { ++refreshViews; });
        NotificationCenter::defaultCenter().addObserver(
            QString::fromLatin1(NotificationName::MouseLost), &observer, [this](const QVariant &) { ++mouseLosses; });
    }

    void attachMouse(const QString &path = kMouse, quint16 usagePage = 0xFF02)
    {
        backend.attach(hidInterface(path, usagePage));
    }

    testsupport::ManualScheduler scheduler;
    // Must follow the scheduler it installs: members are destroyed in reverse, so the scope ends
    // while the scheduler still exists.
    testsupport::ScopedScheduler schedulerScope { scheduler };
    QObject observer;
    // Counts rather than flags, since some tests check that an event came exactly once per
    // interface or not at all.
    int refreshViews = 0;
    int mouseLosses = 0;
};

TEST(UsbLinkSelection, PicksTheMouseInterfaceAndTheLoaderByUsagePageAndKnownPair)
{
    enum Role { Ignored, Mouse, Loader };
    struct Case {
        const char *what;
        HidDeviceProperties device;
        QList<QJsonObject> pidList;
        Role role;
    };
    const QJsonObject duo = identification(QStringLiteral("0xABC8"), QStringLiteral("0xC109"));
    // A mouse needs a usage page from 0xFF01 to 0xFF03 and a listed pair, except 0xABC8/0xCA10,
    // which needs no list. A loader needs page 1, usage 0 and vendor 0x046A, whatever its product.
    // Ids in the list are hex text: "66" matches 0x0066, and "0XC109 Duo" is read up to the space.
    // The entry without digits is tried on a device with ids 0 and 0, because text that silently
    // became zero would match there.
    const QList<Case> cases = {
        { "vendor page 0xFF02, listed pair", hidInterface(kMouse, 0xFF02), { duo }, Mouse },
        { "vendor page 0xFF01, listed pair", hidInterface(kMouse, 0xFF01), { duo }, Mouse },
        { "vendor page 0xFF03, listed pair", hidInterface(kMouse, 0xFF03), { duo }, Mouse },
        { "page 0xFF04 is not one of the mouse's", hidInterface(kMouse, 0xFF04), { duo }, Ignored },
        { "the standard mouse interface of a listed pair", hidInterface(kMouse, 0x0001, 0xABC8, 0xC109, 2), { duo },
            Ignored },
        { "0xABC8/0xCA10 needs no list", hidInterface(kMouse, 0xFF01, 0xABC8, 0xCA10), {}, Mouse },
        { "pid text without 0x", hidInterface(kMouse, 0xFF01, 0x1EA7, 0x0066),
            { identification(QStringLiteral("0x1EA7"), QStringLiteral("66")) }, Mouse },
        { "hex read up to the first other character", hidInterface(kMouse, 0xFF02),
            { identification(QStringLiteral(" abc8"), QStringLiteral("0XC109 Duo")) }, Mouse },
        { "an entry without a vid matches nothing", hidInterface(kMouse, 0xFF02),
            { identification(QString(), QStringLiteral("0xC109")) }, Ignored },
        { "an entry with no hex digits matches nothing", hidInterface(kMouse, 0xFF02, 0, 0),
            { identification(QStringLiteral("zz"), QStringLiteral("0x")) }, Ignored },
        { "unknown pair on a vendor page", hidInterface(kMouse, 0xFF02, 0xABC8, 0xC110), { duo }, Ignored },
        { "loader: page 1, usage 0, vendor 0x046A, any product", hidInterface(kMouse, 0x0001, 0x046A, 0x7777, 0),
            { duo }, Loader },
        { "the loader's vendor with usage 2", hidInterface(kMouse, 0x0001, 0x046A, 0x7777, 2), { duo }, Ignored },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh link for each row, so an interface chosen in one case can't satisfy the next.
        UsbLinkHarness link(c.pidList);
        link.manager.start();
        link.backend.attach(c.device);

        EXPECT_EQ(link.manager.deviceRef().has_value(), c.role == Mouse);
        EXPECT_EQ(link.manager.otaDeviceRef().has_value(), c.role == Loader);
        // The rows share one path, so this single lookup covers mouse, loader and rejected
        // devices.
        EXPECT_EQ(link.backend.isOpen(kMouse), c.role != Ignored) << "a rejected interface is not held open";
    }
}

TEST_F(UsbLink, AnInterfaceThatCannotBeOpenedIsIgnored)
{
    backend.unopenable << kMouse;
    manager.start();
    attachMouse();
    EXPECT_FALSE(manager.deviceRef());
    // Moves past the moment when requests would fall due: a failed open must leave nothing behind
    // that writes later.
    scheduler.advance(1000);
    EXPECT_TRUE(backend.writes.isEmpty());
}

TEST_F(UsbLink, AsksANewMouseForItsInformationThenItsCodeOneSecondAfterItAttaches)
{
    for (const bool presentAtStart : { true, false }) {
        SCOPED_TRACE(presentAtStart ? "present at start" : "plugged in later");
        // This local link hides the fixture's own, which is not started here. Both rounds use the
        // same scheduler, so the second delay counts from where the first round left the clock.
        UsbLinkHarness link;
        if (presentAtStart)
            link.backend.present << hidInterface(kMouse, 0xFF02);
        link.manager.start();
        if (!presentAtStart)
            link.backend.attach(hidInterface(kMouse, 0xFF02));

        ASSERT_EQ(link.manager.deviceRef()->path, kMouse);
        // One millisecond short of the delay nothing may be written; the next millisecond releases
        // both requests together, information first.
        scheduler.advance(999);
        EXPECT_TRUE(link.backend.writes.isEmpty());
        scheduler.advance(1);
        EXPECT_EQ(writtenReports(link.backend, kMouse), QStringList({ kInfoRequest, kCodeRequest }))
            << "report 10, 8 bytes, whatever the connection mode";
    }
}

TEST_F(UsbLink, EachVendorInterfaceSchedulesRequestsThatGoToTheLastOneConnected)
{
    manager.start();
    attachMouse(kMouse, 0xFF01);
    // The first interface attaches at 0 and its requests fall due at 1000; the second attaches at
    // 500, with requests due at 1500. The target is looked up at sending time, so both pairs go to
    // hidraw4 and hidraw3 gets none.
    scheduler.advance(500);
    attachMouse(kSecondInterface, 0xFF02);
    EXPECT_EQ(manager.deviceRef()->path, kSecondInterface);

    scheduler.advance(500);
    EXPECT_EQ(writtenReports(backend, kSecondInterface), QStringList({ kInfoRequest, kCodeRequest }));
    scheduler.advance(500);
    EXPECT_EQ(writtenReports(backend, kSecondInterface),
        QStringList({ kInfoRequest, kCodeRequest, kInfoRequest, kCodeRequest }));
    EXPECT_TRUE(writtenReports(backend, kMouse).isEmpty());
}

TEST_F(UsbLink, InputReportsOfEveryMouseInterfaceReachTheParserAsUsbReports)
{
    manager.start();
    attachMouse(kMouse, 0xFF01);
    attachMouse(kSecondInterface, 0xFF02);

    // The report comes from hidraw3 although deviceRef() already points to hidraw4: the last
    // interface connected takes the output, but the earlier one stays open for input.
    ASSERT_TRUE(backend.sendInputReport(kMouse, reportFixture(QStringLiteral("info_model_265"))));
    EXPECT_EQ(mouse().sn, "tovu120056789abc");
    EXPECT_EQ(mouse().deviceConnectionMode, 1);
    EXPECT_EQ(mouse().deviceNum, 265) << "the link's manufacturer string selects the new layout";
    EXPECT_EQ(mouse().vid, 0xABC8);
    EXPECT_EQ(mouse().pid, 0xC109);
    EXPECT_EQ(refreshViews, 1);

    ASSERT_TRUE(backend.sendInputReport(kSecondInterface, reportFixture(QStringLiteral("code_12_bytes"))));
    EXPECT_EQ(mouse().code, "1122334455667788");
    EXPECT_FALSE(parser.isBooth());
}

TEST_F(UsbLink, UnplugInUsbModeEmptiesTheRecordOncePerKnownInterface)
{
    manager.start();
    attachMouse(kMouse, 0xFF01);
    attachMouse(kSecondInterface, 0xFF02);
    // Page 1, usage 2 and an unlisted pair: the link doesn't take this device, so its removal must
    // not touch the record.
    backend.attach(hidInterface(QStringLiteral("/dev/hidraw9"), 0x0001, 0x046D, 0xC077, 2));
    backend.sendInputReport(kMouse, reportFixture(QStringLiteral("info_model_265")));
    ASSERT_EQ(refreshViews, 1);

    backend.remove(QStringLiteral("/dev/hidraw9"));
    EXPECT_EQ(mouse().sn, "tovu120056789abc") << "another vendor's device";
    EXPECT_EQ(refreshViews, 1);

    // The node removed is not the one deviceRef() names, which is hidraw4, yet the reference is
    // dropped and no device stays open.
    backend.remove(kMouse);
    EXPECT_TRUE(mouse().sn.isEmpty());
    EXPECT_EQ(mouse().deviceConnectionMode, 0);
    EXPECT_FALSE(manager.deviceRef());
    EXPECT_FALSE(manager.hasOpenDevice());
    // By now the record is empty and its mode is 0, but the second interface still counts: one
    // refresh from the report and one from each removal make 3, with 2 losses.
    backend.remove(kSecondInterface);
    EXPECT_EQ(refreshViews, 3);
    EXPECT_EQ(mouseLosses, 2) << "a held key's session must end";

    // The clock hasn't moved since the interfaces attached, so both pairs of requests are still
    // pending and fall due here.
    scheduler.advance(1000);
    EXPECT_TRUE(backend.writes.isEmpty()) << "the pending requests find no mouse";
}

TEST_F(UsbLink, UnplugWhileTheRecordIsInBluetoothModeChangesNothing)
{
    manager.start();
    attachMouse();
    backend.sendInputReport(kMouse, reportFixture(QStringLiteral("info_model_265")));
    // The report set mode 1; mode 2 makes the link leave the record, the reference and the views
    // alone when the interface goes. The refresh count is reset because the report itself already
    // raised it.
    mouse().deviceConnectionMode = 2;
    refreshViews = 0;

    backend.remove(kMouse);
    EXPECT_EQ(mouse().sn, "tovu120056789abc");
    EXPECT_EQ(manager.deviceRef()->path, kMouse);
    EXPECT_EQ(refreshViews, 0);
    EXPECT_EQ(mouseLosses, 0);

    testsupport::StdoutCapture capture;
    // The reference outlives the interface in this mode, so a frame is still tried, fails and is
    // logged. With no reference at all, sending is silent.
    manager.sendHidData(bytes("0a032234"));
    EXPECT_TRUE(backend.writes.isEmpty()) << "the interface is gone";
    EXPECT_TRUE(capture.text().contains(QStringLiteral("发送数据失败： 0a03223400000000")));
}

TEST_F(UsbLink, SendsCommandFramesAsEightByteReportsAndLogsAFailedOne)
{
    testsupport::StdoutCapture capture;
    manager.sendHidData(bytes("0a032234"));
    EXPECT_TRUE(backend.writes.isEmpty()) << "no mouse: nothing sent";
    EXPECT_TRUE(capture.text().isEmpty()) << "and nothing logged";

    manager.start();
    attachMouse();
    // Frames of 4, 7 and 12 bytes: the first gets four zeros, the second one, and the third loses
    // its last four bytes.
    for (const char *frame : { "0a032234", "0a05a100280311", "0a0aa1010203040506070809" })
        manager.sendHidData(bytes(frame));
    EXPECT_EQ(
        writtenReports(backend, kMouse), QStringList({ "0a03223400000000", "0a05a10028031100", "0a0aa10102030405" }));

    backend.failWrites = true;
    manager.sendHidData(bytes("0a032301"));
    // The log shows the padded report, not the 4 bytes passed in.
    EXPECT_TRUE(capture.text().contains(QStringLiteral("发送数据失败： 0a03230100000000")));
}

TEST_F(UsbLink, LoaderFramesAreUnnumberedSixtyFourByteReports)
{
    const QByteArray nineBytes = bytes("05120000000000aa55");
    {
        // The inner block ends this capture before the next one starts.
        testsupport::StdoutCapture capture;
        manager.otaStartsOpen();
        manager.otaUpdateWith(nineBytes);
        EXPECT_TRUE(backend.writes.isEmpty());
        EXPECT_TRUE(capture.text().isEmpty()) << "no loader: nothing sent, nothing logged";
    }
    const QString loader = QStringLiteral("/dev/hidraw7");
    manager.start();
    backend.attach(hidInterface(loader, 0x0001, 0x046A, 0x0001, 0));

    testsupport::StdoutCapture capture;
    manager.otaStartsOpen();
    manager.otaUpdateWith(nineBytes);
    const QStringList reports = writtenReports(backend, loader);
    // The open frame is 4 bytes and 60 zeros, the update 9 bytes and 55 zeros; with the leading 00
    // both come to 65. The success line, in contrast, gives the caller's 9 bytes and their count,
    // without number or padding.
    ASSERT_EQ(reports.size(), 2);
    EXPECT_EQ(reports[0], QStringLiteral("00") + QStringLiteral("0a000102") + QString(120, QLatin1Char('0')));
    EXPECT_EQ(reports[1], QStringLiteral("00") + QStringLiteral("05120000000000aa55") + QString(110, QLatin1Char('0')));
    EXPECT_TRUE(capture.text().contains(QStringLiteral("发送成功的数据： 05120000000000aa55  leng = 9")));

    backend.failWrites = true;
    manager.otaUpdateWith(nineBytes);
    manager.otaStartsOpen();
    // The line break in the expected text proves the cut: the ninth byte, 55, must not follow.
    EXPECT_TRUE(capture.text().contains(QStringLiteral("发送数据失败： 05120000000000aa\n")))
        << "a failed loader frame logs its first 8 bytes";
    EXPECT_TRUE(capture.text().contains(QStringLiteral("发送数据失败： 0a000102") + QString(120, QLatin1Char('0'))))
        << "a failed open frame logs all 64";
}

TEST_F(UsbLink, LoaderReportsGoToTheInstalledReceiverOnly)
{
    const QString loader = QStringLiteral("/dev/hidraw7");
    manager.start();
    backend.attach(hidInterface(loader, 0x0001, 0x046A, 0x0001, 0));

    QList<QByteArray> received;
    manager.hidOtaUpdateBlock([&received](const QByteArray &report) { received << report; });
    const QByteArray answer = reportFixture(QStringLiteral("info_model_265"));
    backend.sendInputReport(loader, answer);
    EXPECT_EQ(received, QList<QByteArray> { answer });
    EXPECT_TRUE(mouse().sn.isEmpty()) << "loader reports never reach the parser";

    // An empty function uninstalls the receiver. A report that comes afterwards must be dropped,
    // not passed to an empty function, so the count stays at 1.
    manager.hidOtaUpdateBlock({});
    backend.sendInputReport(loader, answer);
    EXPECT_EQ(received.size(), 1);
}

TEST_F(UsbLink, AnswersTheParsersQuestionsAboutTheOpenMouse)
{
    EXPECT_EQ(manager.getManufacturerName(), QString());
    EXPECT_FALSE(manager.isTessik());

    HidDeviceProperties tessik = hidInterface(kMouse, 0xFF01, 0x1EA7, 0x0066);
    // 120 characters, to go past the limit: getManufacturerName() returns this mouse's product
    // string, cut to 99.
    tessik.product = QString(120, QLatin1Char('p'));
    // The pair has to be listed before the interface attaches, as the choice is made on arrival.
    pidList << identification(QStringLiteral("0x1EA7"), QStringLiteral("66"));
    manager.start();
    backend.attach(tessik);

    EXPECT_EQ(manager.getManufacturerName(), QString(99, QLatin1Char('p')));
    EXPECT_TRUE(manager.isTessik());
    EXPECT_TRUE(parser.isTessik());
    EXPECT_EQ(parser.getManufacturer(), QStringLiteral("Pavex.AI"));
}

} // namespace
