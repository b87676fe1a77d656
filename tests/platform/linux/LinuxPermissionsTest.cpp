/*
 * Checks which permissions are reported as granted on X11 and on Wayland, and that asking for a
 * settings pane starts the right program. The session kind, the bus and the path of the sound
 * device list are constructor arguments, so each test describes its own system and needs no real
 * BlueZ or sound card. The settings test puts a shell script in place of the desktop's program and
 * reads back the arguments it recorded.
 */
#include "platform/linux/LinuxPermissions.h"
#include "platform/linux/DesktopSettingsPanes.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/StdoutCapture.h"

#include <QDBusConnection>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{

using platform::Permission;

// A bus nobody answers on: BlueZ cannot be asked.
QDBusConnection noBus()
{
    // Naming a connection that was never opened gives a disconnected QDBusConnection, so calls on
    // it fail without reaching a real bus.
    return QDBusConnection(QStringLiteral("deskloom-no-bus"));
}

TEST(LinuxPermissions, AnX11SessionWithXTestAndRecordGrantsEverythingButWhatIsMissing)
{
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("DISPLAY")) << "needs an X server";
    // The device list does not exist, which is what makes the microphone the one permission
    // refused below.
    platform::LinuxPermissions permissions(false, noBus(), QStringLiteral("/nonexistent/pcm"));

    EXPECT_TRUE(permissions.isGranted(Permission::Accessibility));
    EXPECT_TRUE(permissions.isGranted(Permission::ScreenRecording));
    EXPECT_TRUE(permissions.isGranted(Permission::SpeechRecognition));
    // No BlueZ at all is no refusal.
    EXPECT_TRUE(permissions.isGranted(Permission::Bluetooth));
    EXPECT_FALSE(permissions.isGranted(Permission::Microphone));
}

TEST(LinuxPermissions, AWaylandSessionRefusesInputAndScreenAndSaysWhyOnce)
{
    platform::LinuxPermissions permissions(true, noBus(), QStringLiteral("/nonexistent/pcm"));
    testsupport::StdoutCapture log;

    EXPECT_FALSE(permissions.isGranted(Permission::Accessibility));
    EXPECT_FALSE(permissions.isGranted(Permission::ScreenRecording));
    // Accessibility is asked a second time on purpose: with the screen and window list queries
    // around it, the explanation has several chances to be repeated, yet must be printed once.
    EXPECT_FALSE(permissions.isGranted(Permission::Accessibility));
    EXPECT_TRUE(permissions.clientWindows().isEmpty());
    EXPECT_TRUE(permissions.isGranted(Permission::SpeechRecognition));

    EXPECT_EQ(log.text().count(QStringLiteral("A Wayland session")), 1) << qPrintable(log.text());
}

TEST(LinuxPermissions, TheMicrophoneNeedsACaptureDevice)
{
    struct Case {
        const char *devices;
        bool granted;
    };
    // A device counts when its line names a capture stream. The HDMI line offers playback alone,
    // and an empty list means no devices.
    const Case cases[] = {
        { "00-00: ALC257 Analog : ALC257 Analog : playback 1 : capture 1\n", true },
        { "00-03: HDMI 0 : HDMI 0 : playback 1\n", false },
        { "", false },
    };
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.devices);
        QFile file(folder.filePath(QStringLiteral("pcm")));
        // Truncate clears the previous case's line from the shared file. Closing it before the
        // permissions object is created makes sure the text has reached the disk.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.devices);
        file.close();
        platform::LinuxPermissions permissions(false, noBus(), file.fileName());

        EXPECT_EQ(permissions.isGranted(Permission::Microphone), c.granted);
    }
}

// The settings programs are found on the search path and started with fixed arguments.
TEST(DesktopSettingsPanes, StartsTheFirstSettingsProgramFoundWithItsFixedArguments)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString record = folder.filePath(QStringLiteral("started"));
    QFile program(folder.filePath(QStringLiteral("gnome-control-center")));
    ASSERT_TRUE(program.open(QIODevice::WriteOnly));
    // The script appends with >>, so two runs leave two lines instead of the second replacing the
    // first.
    program.write(QStringLiteral("#!/bin/sh\necho \"$@\" >> '%1'\n").arg(record).toUtf8());
    program.close();
    // The search finds programs by their execute permission, which a newly written file lacks.
    program.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    platform::DesktopSettingsPanes panes({ folder.path() });

    panes.open(Permission::Microphone);
    panes.open(Permission::Bluetooth);
    // The capture starts after the two panes that exist, so the log covers just the request that
    // has none.
    testsupport::StdoutCapture log;
    panes.open(Permission::ScreenRecording);

    EXPECT_TRUE(log.text().contains(QStringLiteral("no settings of permission")));
    QFile started(record);
    // The programs run on their own, so the test waits until the record holds both lines: 6 bytes
    // for the first and 10 for the second, 16 in all. Either may finish first, hence the checks
    // below ignore the order.
    ASSERT_TRUE(testsupport::processEventsUntil(
        [&] { return started.exists() && started.size() >= qint64(QByteArray("sound\nbluetooth\n").size()); }));
    ASSERT_TRUE(started.open(QIODevice::ReadOnly));
    const QByteArray lines = started.readAll();
    EXPECT_TRUE(lines.contains("sound\n"));
    EXPECT_TRUE(lines.contains("bluetooth\n"));
}

} // namespace
