/*
 * Runs XdgLoginItem against a template and an entry path the test chooses, so the user's real
 * autostart folder is not involved. The tests check both the returned Result and what is then on
 * disk: after enabling and disabling, on a full file system, and without a template. The last one
 * checks the quoting of the executable path alone.
 */
#include "platform/linux/XdgLoginItem.h"
#include "tests/support/FullFileSystem.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace
{

using platform::LoginItem;
using platform::XdgLoginItem;

TEST(LoginItem, WritesAndRemovesTheAutostartEntry)
{
    const QString folder = testsupport::makeTemporaryFolder(QStringLiteral("autostart"));
    const QString entry = folder + QStringLiteral("/config/autostart/com.pavex.Deskloom.desktop");
    // The entry's parent folders are not made here, so enabling has to create them; the space in
    // the executable path shows that it is quoted.
    XdgLoginItem item(QStringLiteral(DESKLOOM_TEST_RESOURCE_DIR "/com.pavex.Deskloom.desktop"), entry,
        QStringLiteral("/opt/Morva AI/bin/deskloom"));

    ASSERT_EQ(item.setEnabled(true), LoginItem::Result::Done);
    QFile file(entry);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    // The newlines on both sides pin the whole line, so extra arguments or a second prefix would
    // fail the test.
    EXPECT_TRUE(text.contains(QStringLiteral("\nExec=\"/opt/Morva AI/bin/deskloom\"\n"))) << qPrintable(text);
    EXPECT_TRUE(text.contains(QStringLiteral("Name=Morva AI")));
    EXPECT_TRUE(text.startsWith(QStringLiteral("[Desktop Entry]")));

    EXPECT_EQ(item.setEnabled(false), LoginItem::Result::Done);
    EXPECT_FALSE(QFileInfo::exists(entry));
    EXPECT_EQ(item.setEnabled(false), LoginItem::Result::Done) << "disabling twice is fine";
}

TEST(LoginItem, AFullDiskFailsAndKeepsTheEntryThere)
{
    testsupport::FullFileSystem disk;
    if (disk.unavailable())
        GTEST_SKIP() << qPrintable(*disk.unavailable());
    const QString entry = disk.path() + QStringLiteral("/com.pavex.Deskloom.desktop");
    const QString entryTemplate = QStringLiteral(DESKLOOM_TEST_RESOURCE_DIR "/com.pavex.Deskloom.desktop");
    // The first entry is written while there is still room, to have something to keep.
    ASSERT_EQ(XdgLoginItem(entryTemplate, entry, QStringLiteral("/usr/bin/deskloom")).setEnabled(true),
        LoginItem::Result::Done);
    QFile file(entry);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    disk.fill();

    // A different executable path makes the new entry differ from the old one, so the byte
    // comparison below would notice an overwrite.
    EXPECT_EQ(XdgLoginItem(entryTemplate, entry, QStringLiteral("/opt/deskloom/bin/deskloom")).setEnabled(true),
        LoginItem::Result::Failed);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
    // Nor may a failed write leave a partly written file beside the entry.
    EXPECT_EQ(QDir(disk.path()).entryList(QDir::Files), QStringList { QStringLiteral("com.pavex.Deskloom.desktop") });
}

TEST(LoginItem, WithoutItsTemplateThereIsNothingToRegister)
{
    const QString folder = testsupport::makeTemporaryFolder(QStringLiteral("autostart"));
    XdgLoginItem item(folder + QStringLiteral("/missing.desktop"), folder + QStringLiteral("/entry.desktop"),
        QStringLiteral("/usr/bin/deskloom"));
    EXPECT_EQ(item.setEnabled(true), LoginItem::Result::Unavailable);
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/entry.desktop")));
}

TEST(LoginItem, QuotesTheExecutableForTheDesktopEntryFormat)
{
    // Two layers of escaping add up: quoting puts a backslash before a quote, dollar, backtick or
    // backslash, and the desktop file's string format then doubles each backslash. One backslash
    // thus becomes two, then four, and a dollar sign gets two in front.
    const std::vector<std::pair<QString, QString>> cases {
        { QStringLiteral("/usr/bin/deskloom"), QStringLiteral("\"/usr/bin/deskloom\"") },
        { QStringLiteral("/a b/$HOME`x`"), QStringLiteral("\"/a b/\\\\$HOME\\\\`x\\\\`\"") },
        { QStringLiteral("/q\"uote\\s"), QStringLiteral("\"/q\\\\\"uote\\\\\\\\s\"") },
        { QStringLiteral("/100%/app"), QStringLiteral("\"/100%%/app\"") },
    };
    for (const auto &[path, quoted] : cases)
        EXPECT_EQ(XdgLoginItem::quoteExecArgument(path), quoted) << qPrintable(path);
}

} // namespace
