/*
 * Drives the firmware update window over fake links: a test offers an image address, the
 * controller downloads and checks the image, and a click on confirm writes the open frame to the
 * loader. The engine takes over once the manual clock has moved 1000 ms further, so a test has to
 * advance the scheduler to see it work. Outcomes are read from shared fixture state: server
 * requests, files on disk, the captured log, HID writes and the engine's status and delegate.
 */
#include "base/session/RVUserInfoData.h"
#include "base/storage/ServiceSettings.h"
#include "device/ble/BluetoothManager.h"
#include "device/ble/BluetoothService.h"
#include "device/firmware/OTAManagerTest.h"
#include "device/usb/UsbManager.h"
#include "platform/fake/FakeBleCentral.h"
#include "platform/fake/FakeHidBackend.h"
#include "tests/device/firmware/ScriptedFlashDevice.h"
#include "tests/device/protocol/NullParserNeighbours.h"
#include "tests/support/EventLoopWait.h"
#include "tests/ui/firmware/FakeLinksFirmwareStack.h"
#include "tests/ui/firmware/FirmwareWindowRig.h"
#include "ui/firmware/AppUpdateWindowController.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QTest>

#include <gtest/gtest.h>

namespace
{

using testsupport::FirmwareWindowRig;
using testsupport::markedImage;

const QString kLoaderPath = QStringLiteral("/dev/hidraw9");

// The window over a scripted USB loader whose frames the test reads and answers.
class FirmwareUpdateWindowOffers : public ::testing::Test, protected testsupport::FakeLinksFirmwareStack
{
protected:
    void SetUp() override
    {
        session.mouseInfoItem()->deviceConnectionMode = 1;
        hid.attach({ .path = kLoaderPath,
            .vendorId = 0x046A,
            .productId = 0x0011,
            .usagePage = 1,
            .usage = 0,
            .manufacturer = {},
            .product = {} });
        usb.start();
        ASSERT_TRUE(usb.otaDeviceRef().has_value());
        controller->showWindow();
    }

    // Destroys the controller while its collaborators still exist. Where a test has already reset
    // it, this does nothing.
    void TearDown() override { controller.reset(); }

    // Offers the image and waits until the download has ended.
    void offer(const QString &address, const QString &sha256 = {})
    {
        QVariantMap offer { { "url", address }, { "version", "9.9" } };
        if (!sha256.isEmpty())
            offer.insert(QStringLiteral("sha256"), sha256);
        controller->refreshDatas(offer);
        // The 10 s limit leaves room for the 5 s download timeout set by the rig. A failed
        // assertion here returns from offer alone; the calling test goes on.
        ASSERT_TRUE(testsupport::processEventsUntil([this] { return !controller->isDownloading(); }, 10000));
        testsupport::processEventsFor(20);
    }

    void confirm() { QTest::mouseClick(FirmwareWindowRig::button(*controller->window(), "sureBtn"), Qt::LeftButton); }

    // The name probe serves to find the folder and need not exist. Hidden entries are listed too,
    // so a leftover partial file under a dot name would show up.
    QStringList audioFolder() const
    {
        return QDir(QFileInfo(rig.storedPath(QStringLiteral("probe"))).absolutePath())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    qsizetype loaderWrites() const { return hid.writes.size(); }

    // Held by pointer so that a test can destroy it before the engine and the links, which live in
    // the base class and are therefore constructed first.
    std::unique_ptr<AppUpdateWindowController> controller
        = std::make_unique<AppUpdateWindowController>(AppUpdateWindowController::Collaborators { .engine = engine,
            .usb = usb,
            .bluetooth = bluetooth,
            .bluetoothManager = bluetoothManager,
            .session = session,
            .files = rig.files,
            .settings = ServiceSettings::shared(),
            .mainWindow = rig.home,
            .localized = FirmwareWindowRig::sourceText });
};

TEST_F(FirmwareUpdateWindowOffers, StoredGoodImageIsReusedAndABadOneFetchedAgain)
{
    const QByteArray image = markedImage(400);
    const QString address = rig.serve(QStringLiteral("/fw/a.bin"), image);
    offer(address);
    offer(address);
    EXPECT_EQ(rig.server.requests().size(), 1u) << "the second offer reuses the stored image";
    EXPECT_TRUE(rig.log.text().contains(QStringLiteral("document 中已存在此bin文件，无需下载")));

    // Cutting the stored file to its first 200 bytes keeps the name but spoils the content, so the
    // third offer must judge the content and fetch again: the request count goes from 1 to 2.
    // Closing flushes the bytes before the controller looks at the file.
    QFile damaged(rig.storedPath(QStringLiteral("a.bin")));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
    damaged.write(image.left(200));
    damaged.close();
    offer(address);
    EXPECT_EQ(rig.server.requests().size(), 2u);
    EXPECT_EQ(rig.stored(QStringLiteral("a.bin")), image);
    EXPECT_EQ(audioFolder(), QStringList { QStringLiteral("a.bin") });
}

TEST_F(FirmwareUpdateWindowOffers, RefusedOrFailedOfferLeavesNoFileAndConfirmStartsNothing)
{
    const QByteArray image = markedImage(400);
    QByteArray unmarked = image;
    // The length stays the same; one changed byte at offset 359 is enough for the image to be
    // refused.
    unmarked[359] = 'X';
    // A well-formed digest of other content, so the offer passes the format check and is refused
    // when compared with the image.
    const QString otherDigest
        = QString::fromLatin1(QCryptographicHash::hash("other", QCryptographicHash::Sha256).toHex());
    QString digestWithALetter
        = QString::fromLatin1(QCryptographicHash::hash(image, QCryptographicHash::Sha256).toHex());
    // Changes the last of the 64 digits, so a check that stops early would let it through.
    digestWithALetter[63] = QLatin1Char('g');
    struct Case {
        const char *name;
        QString address;
        QString sha256;
        const char *logged;
    };
    // The log text tells at which stage an offer ends: download failed, no usable file name, image
    // refused or digest invalid. The sizes separate two limits: 30001 bytes exceed the download
    // cap of 30000, while 20001 bytes pass it and then exceed the image cap of 20000.
    const std::vector<Case> cases {
        { "http", rig.server.url(QStringLiteral("/fw/plain.bin")).toString(), {}, "固件下载失败" },
        { "relative", QStringLiteral("../x.bin"), {}, "固件下载失败" },
        { "no name", rig.server.httpsUrl(QStringLiteral("/")).toString(), {}, "没有可用的文件名" },
        { "dot dot", rig.server.httpsUrl(QStringLiteral("/fw/..")).toString(), {}, "没有可用的文件名" },
        { "404", rig.server.httpsUrl(QStringLiteral("/fw/missing.bin")).toString(), {}, "固件下载失败" },
        { "past the download cap",
            rig.serve(QStringLiteral("/fw/huge.bin"), markedImage(FirmwareWindowRig::kDownloadCap + 1)), {},
            "固件下载失败" },
        { "past the image cap",
            rig.serve(QStringLiteral("/fw/large.bin"), markedImage(FirmwareWindowRig::kImageCap + 1)), {},
            "固件被拒绝" },
        { "no marker", rig.serve(QStringLiteral("/fw/unmarked.bin"), unmarked), {}, "固件被拒绝" },
        { "other digest", rig.serve(QStringLiteral("/fw/digest.bin"), image), otherDigest, "固件被拒绝" },
        { "short digest", rig.serve(QStringLiteral("/fw/short.bin"), image), QStringLiteral("616263"), "固件摘要无效" },
        { "digest of no hexadecimal digit", rig.serve(QStringLiteral("/fw/letters.bin"), image), QString(64, u'z'),
            "固件摘要无效" },
        { "digest with one letter past f", rig.serve(QStringLiteral("/fw/letter.bin"), image), digestWithALetter,
            "固件摘要无效" },
    };
    rig.server.setReply("GET", QStringLiteral("/fw/plain.bin"), { .body = image });
    for (const Case &refused : cases) {
        SCOPED_TRACE(refused.name);
        // The log grows over the whole loop and several cases share a text, so each case is
        // measured against the count before it.
        const int logged = rig.log.text().count(QString::fromUtf8(refused.logged));
        offer(refused.address, refused.sha256);
        EXPECT_EQ(rig.log.text().count(QString::fromUtf8(refused.logged)), logged + 1);
        EXPECT_TRUE(audioFolder().isEmpty()) << qPrintable(audioFolder().join(QLatin1Char(',')));
        confirm();
        rig.scheduler.advance(1000);
        testsupport::processEventsFor(20);
        EXPECT_EQ(loaderWrites(), 0);
        EXPECT_EQ(engine.delegate(), nullptr);
    }
    for (const auto &request : rig.server.requests())
        EXPECT_NE(request.path, QStringLiteral("/fw/plain.bin")) << "no plain http request leaves";
}

TEST_F(FirmwareUpdateWindowOffers, ConfirmDuringTheDownloadStartsNothing)
{
    // The 500 ms delay holds the reply back long enough to click during the download, which the
    // assertion on isDownloading makes sure of.
    rig.server.setReply("GET", QStringLiteral("/fw/slow.bin"),
        { .contentType = "application/octet-stream", .body = markedImage(400), .delayMs = 500 });
    controller->refreshDatas({ { "url", rig.server.httpsUrl(QStringLiteral("/fw/slow.bin")).toString() } });
    ASSERT_TRUE(controller->isDownloading());
    confirm();
    rig.scheduler.advance(1000);
    EXPECT_EQ(loaderWrites(), 0);
    EXPECT_TRUE(rig.log.text().contains(QStringLiteral("固件尚未下载完成")));

    ASSERT_TRUE(testsupport::processEventsUntil([this] { return !controller->isDownloading(); }, 10000));
    // The early click was dropped and not queued: after this second click there is one write, not
    // two, and it comes without moving the clock.
    confirm();
    EXPECT_EQ(loaderWrites(), 1) << "the open frame, once the image is whole";
}

TEST_F(FirmwareUpdateWindowOffers, ControllerGoneWithinTheSecondStartsNoEngine)
{
    offer(rig.serve(QStringLiteral("/fw/a.bin"), markedImage(400)));
    confirm();
    ASSERT_EQ(loaderWrites(), 1);
    // The clock stops 1 ms short of the start, the controller goes, and the last millisecond makes
    // the delayed start due. A callback that still ran would use a destroyed object.
    rig.scheduler.advance(999);
    controller.reset();
    rig.scheduler.advance(1);
    testsupport::processEventsFor(50);
    EXPECT_EQ(loaderWrites(), 1) << "no engine frame";
    EXPECT_EQ(engine.otaStatus(), OTAManagerTest::Start);
    EXPECT_EQ(engine.delegate(), nullptr);
}

TEST_F(FirmwareUpdateWindowOffers, EngineFailureLeavesFirmwareModeWithOneLogLine)
{
    offer(rig.serve(QStringLiteral("/fw/a.bin"), markedImage(400)));
    confirm();
    rig.scheduler.advance(1000);
    ASSERT_TRUE(testsupport::processEventsUntil([this] { return loaderWrites() == 2; }));
    QTest::mouseClick(FirmwareWindowRig::button(*controller->window(), "cancelBtn"), Qt::LeftButton);
    EXPECT_FALSE(controller->window()->isVisible());
    EXPECT_EQ(engine.otaStatus(), OTAManagerTest::BaseAddressAsked) << "cancel leaves the update running";

    // The eight given bytes are padded with 56 zeros to a 64-byte report. The engine ends in
    // Failed after it, although the window is already hidden.
    ASSERT_TRUE(hid.sendInputReport(kLoaderPath, QByteArray::fromHex("0101000000100008").leftJustified(64, '\0')));
    ASSERT_TRUE(testsupport::processEventsUntil([this] { return engine.otaStatus() == OTAManagerTest::Failed; }));
    testsupport::processEventsFor(20);
    EXPECT_EQ(rig.log.text().count(QStringLiteral("OTA升级出错")), 1);

    const int handled = rig.log.text().count(QStringLiteral(">>> handle rsp"));
    hid.sendInputReport(kLoaderPath, QByteArray(64, '\0'));
    testsupport::processEventsFor(20);
    EXPECT_EQ(rig.log.text().count(QStringLiteral(">>> handle rsp")), handled)
        << "the loader's answer callback is gone";
}

TEST_F(FirmwareUpdateWindowOffers, OpensCentredOnTheMainWindow)
{
    // SetUp has already opened the window, so it is cancelled and the main window moved before it
    // opens again. The main window's centre is then about (649, 499), and the tolerance of 2
    // allows one pixel of rounding on each axis.
    controller->cancelAction();
    rig.home.window->setGeometry(200, 150, 900, 700);
    controller->showWindow();
    const QPoint centre = controller->window()->frameGeometry().center();
    const QPoint homeCentre = rig.home.window->frameGeometry().center();
    EXPECT_LE((centre - homeCentre).manhattanLength(), 2) << centre.x() << "," << centre.y();
}

TEST_F(FirmwareUpdateWindowOffers, ProgressShowsTwoDecimals)
{
    const std::vector<std::pair<float, QString>> cases {
        { 37.5f, "37.50%" },
        { 5.0f, "5.00%" },
        { 63.2967f, "63.30%" },
        { 100.0f, "100.00%" },
    };
    for (const auto &[progress, shown] : cases) {
        // Calls the delegate method directly, with no update running. The label rounds to two
        // decimals and the bar counts hundredths of a percent: 63.2967 gives 63.30% and 6330.
        controller->onOTAUpdateStatusDidChange(engine, progress);
        EXPECT_EQ(FirmwareWindowRig::text(*controller->window(), "progressLab"), shown);
        EXPECT_EQ(FirmwareWindowRig::progress(*controller->window())->value(), qRound(progress * 100));
    }
}

} // namespace
