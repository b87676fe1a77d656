/*
 * Checks the bytes of each mouse command and the link it leaves on. The fixture sees USB traffic
 * through the harness backend and Bluetooth LE traffic through a recording writer. A test picks
 * the link by writing the connection mode into the session's mouse record, which the sender
 * consults at each call: 1 leads to USB, 2 to Bluetooth LE.
 */
#include "device/protocol/SendDataManage.h"
#include "tests/device/protocol/RecordingBleFrameWriter.h"
#include "tests/device/usb/UsbLinkHarness.h"
#include "tests/support/StdoutCapture.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{

using testsupport::hidInterface;
using testsupport::RecordingBleFrameWriter;

class CommandFrames : public ::testing::Test, protected testsupport::UsbLinkHarness
{
protected:
    CommandFrames()
    {
        // The manager is already running when the interface appears.
        manager.start();
        backend.attach(hidInterface(QStringLiteral("/dev/hidraw3"), 0xFF02));
    }

    void setMode(qint64 mode) { mouse().deviceConnectionMode = mode; }

    QStringList usbReports() const
    {
        QStringList reports;
        for (const auto &write : backend.writes)
            reports << QString::fromLatin1(write.report.toHex());
        return reports;
    }

    RecordingBleFrameWriter ble;
    SendDataManage sender { SendDataManage::Collaborators { .usb = manager, .ble = ble, .session = session } };
};

TEST_F(CommandFrames, EveryOperationBuildsItsExactFrameAndLogsIt)
{
    struct Case {
        std::function<void(SendDataManage &)> operation;
        const char *frame;
        const char *logLine;
    };
    // The argument is cut to one byte: 0x1234 gives a frame ending in 34. For the URL switch,
    // 0x101 has to give the same frame as true.
    const QList<Case> cases = {
        { [](SendDataManage &s) { s.sendDpiNum(0x1234); }, "0a032234", "---- ↑ 发送设置dpi:0a032234" },
        { [](SendDataManage &s) { s.sendDpiNum(3); }, "0a032203", "---- ↑ 发送设置dpi:0a032203" },
        { [](SendDataManage &s) { s.sendURLState(true); }, "0a032301", "---- ↑ 发送设置弹URL开关:0a032301" },
        { [](SendDataManage &s) { s.sendURLState(false); }, "0a032300", "---- ↑ 发送设置弹URL开关:0a032300" },
        { [](SendDataManage &s) { s.sendURLState(0x101); }, "0a032301", "---- ↑ 发送设置弹URL开关:0a032301" },
        { [](SendDataManage &s) { s.sendControlV(); }, "0a04a10119", "---- ↑ 发送粘贴指令:0a04a10119" },
        { [](SendDataManage &s) { s.sendEnter(); }, "0a05a1002803", "---- ↑ 发送模拟回车键 :0a05a1002803" },
        { [](SendDataManage &s) { s.sendDel(); }, "0a05a1002a03", "---- ↑ 发送模拟删除键:0a05a1002a03" },
    };
    // Over Bluetooth LE the recorded frames carry no padding, so they can be compared whole.
    setMode(2);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.frame);
        testsupport::StdoutCapture capture;
        c.operation(sender);
        ASSERT_FALSE(ble.frames.isEmpty());
        // Taking the frame out leaves the list empty if there was just one write, and clean for
        // the next case.
        EXPECT_EQ(ble.frames.takeLast(), QString::fromLatin1(c.frame));
        EXPECT_TRUE(ble.frames.isEmpty()) << "one write per frame";
        EXPECT_TRUE(capture.text().contains(QString::fromUtf8(c.logLine) + QLatin1Char('\n')));
    }
}

TEST_F(CommandFrames, TheTwoRequestFramesAreReturnedNotSent)
{
    // With a link selected, a frame sent by mistake would show up in the writer's list.
    setMode(2);
    testsupport::StdoutCapture capture;
    EXPECT_EQ(sender.sendGetBleInfo().toHex(), "0a04a00000");
    // The second call shows that building the frame does not alter it.
    EXPECT_EQ(sender.sendGetBleInfo().toHex(), "0a04a00000");
    EXPECT_EQ(sender.getDeviceCode().toHex(), "0a032700");
    EXPECT_TRUE(ble.frames.isEmpty());
    EXPECT_TRUE(backend.writes.isEmpty());
    EXPECT_TRUE(capture.text().contains(QStringLiteral("---- ↑ 发送获取鼠标数据:0a04a00000\n")));
    EXPECT_TRUE(capture.text().contains(QStringLiteral("---- ↑ 发送获取code:0a032700\n")));
}

TEST_F(CommandFrames, TheConnectionModeOfEachCallPicksTheLink)
{
    testsupport::StdoutCapture capture;
    // No mode has been set yet, so this command is logged but must appear in neither list below.
    sender.sendControlV();
    EXPECT_TRUE(capture.text().contains(QStringLiteral("发送粘贴指令"))) << "logged even with no mouse";

    setMode(1);
    sender.sendDpiNum(0x07);
    setMode(2);
    sender.sendDpiNum(0x08);
    // Mode 3 belongs to neither link: the frame ending in 09 is expected nowhere.
    setMode(3);
    sender.sendDpiNum(0x09);
    setMode(1);
    sender.sendControlV();

    // USB reports are filled with zeros to 8 bytes, so a 4-byte frame gains four and a 5-byte
    // frame three.
    EXPECT_EQ(usbReports(), QStringList({ "0a03220700000000", "0a04a10119000000" }));
    EXPECT_EQ(ble.frames, QStringList { "0a032208" });
}

} // namespace
