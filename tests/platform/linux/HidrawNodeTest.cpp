/*
 * Drives HidrawNode through descriptors the tests can control instead of real hardware. The
 * fixture hands one end of a socket pair to the node and plays the device on the other, so reports
 * flow in through the event loop to a callback that collects them, and writes flow back out to be
 * received. Nothing is delivered until a test spins the loop. Further tests check that a hang-up
 * or a failing read closes the node and releases its descriptor.
 */
#include "platform/linux/HidrawNode.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <cerrno>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace
{

using platform::HidrawNode;

void runEventsFor(int ms)
{
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
}

bool isOpenDescriptor(int fd)
{
    // A closed descriptor makes fcntl fail with EBADF; a failure with another errno still means
    // that the number is in use.
    return fcntl(fd, F_GETFD) != -1 || errno != EBADF;
}

// A hidraw node gives one report per read; a sequenced-packet socket pair does the same.
class HidrawNodeOnSocket : public ::testing::Test
{
protected:
    HidrawNodeOnSocket()
    {
        int ends[2];
        // SOCK_SEQPACKET keeps message boundaries, which a stream socket would lose by merging
        // reports. SOCK_NONBLOCK lets a read with nothing waiting return at once.
        socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, ends);
        nodeEnd = ends[0];
        deviceEnd = ends[1];
        node = std::make_unique<HidrawNode>(
            nodeEnd, QStringLiteral("/dev/hidraw0"), [this](const QByteArray &report) { reports << report; });
    }
    ~HidrawNodeOnSocket() override
    {
        // HangUpClosesTheNode sets deviceEnd to -1 after closing it, so it is not closed twice.
        // nodeEnd is left alone because the node releases it.
        if (deviceEnd >= 0)
            close(deviceEnd);
    }

    void sendFromDevice(const QByteArray &report)
    {
        ASSERT_EQ(send(deviceEnd, report.constData(), static_cast<size_t>(report.size()), 0), report.size());
    }

    int nodeEnd = -1;
    int deviceEnd = -1;
    QList<QByteArray> reports;
    std::unique_ptr<HidrawNode> node;
};

TEST_F(HidrawNodeOnSocket, DeliversEachReportOfAtMostSixtyFourBytesAndWritesWholeReports)
{
    sendFromDevice(QByteArray::fromHex("0a05005503"));
    // One message of 70 bytes read into 64 loses its last 6, as a sequenced packet does not keep
    // the rest for the next read. That is why two reports are expected and not three.
    sendFromDevice(QByteArray(70, '\x11'));
    runEventsFor(100);
    ASSERT_EQ(reports.size(), 2);
    EXPECT_EQ(reports[0].toHex(), "0a05005503");
    EXPECT_EQ(reports[1], QByteArray(64, '\x11')) << "the receive buffer holds 64 bytes";

    EXPECT_TRUE(node->write(QByteArray::fromHex("0a04a00000000000")));
    // The buffer is larger than the 8 bytes written, so a longer message would show in the count.
    char received[16];
    EXPECT_EQ(recv(deviceEnd, received, sizeof received, 0), 8);
}

TEST_F(HidrawNodeOnSocket, HangUpClosesTheNode)
{
    close(deviceEnd);
    deviceEnd = -1;
    runEventsFor(100);
    EXPECT_FALSE(node->isOpen());
    EXPECT_FALSE(isOpenDescriptor(nodeEnd)) << "the descriptor is released";
    EXPECT_FALSE(node->write(QByteArray::fromHex("0a032234")));
    EXPECT_TRUE(reports.isEmpty());
}

TEST(HidrawNode, AReadErrorClosesTheNodeInsteadOfWakingTheLoopForEver)
{
    QTemporaryDir folder;
    // A folder is always readable, and every read of it fails.
    const int fd = open(QFile::encodeName(folder.path()).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    int reports = 0;
    HidrawNode node(fd, folder.path(), [&reports](const QByteArray &) { ++reports; });
    runEventsFor(100);
    EXPECT_FALSE(node.isOpen());
    EXPECT_FALSE(isOpenDescriptor(fd));
    EXPECT_EQ(reports, 0);
}

TEST(HidrawNode, OpeningAMissingNodeSaysWhy)
{
    QString error;
    EXPECT_EQ(HidrawNode::open(QStringLiteral("/nonexistent/hidraw9"), {}, error), nullptr);
    EXPECT_FALSE(error.isEmpty());
}

} // namespace
