/*
 * Checks two small kit helpers: the pasteboard setter's return value and effect on the clipboard,
 * and the conversion between Qt geometry, whose y grows downwards, and frames that keep this
 * direction for child widgets but count up from the screen's bottom for windows.
 */
#include "ui/kit/GeneralPasteboard.h"
#include "ui/kit/WidgetFrame.h"

#include <QApplication>
#include <QClipboard>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

namespace
{

TEST(GeneralPasteboard, AnEmptyTextEmptiesTheClipboardAndIsNotTaken)
{
    QClipboard *clipboard = QApplication::clipboard();
    const struct {
        QString text;
        bool taken;
        QString left;
    } cases[] = {
        { QString(), false, QString() },
        { QStringLiteral("taken text"), true, QStringLiteral("taken text") },
    };
    for (const auto &c : cases) {
        // Known text before each call shows that an empty string clears the clipboard and does not
        // leave it alone.
        clipboard->setText(QStringLiteral("earlier"));
        EXPECT_EQ(jx_generalPasteboardSetString(c.text), c.taken) << qPrintable(c.text);
        EXPECT_EQ(clipboard->text(), c.left) << qPrintable(c.text);
    }
}

TEST(WidgetFrame, ChildrenAreFlippedAndWindowsCountUpFromTheScreensBottom)
{
    QWidget parent;
    QWidget child(&parent);
    child.setGeometry(10, 20, 100, 50);
    Frame frame = viewFrame(child);
    EXPECT_TRUE(frame.isFlipped());
    EXPECT_EQ(frame.top(), 20);
    EXPECT_EQ(frame.bottom(), 70);
    // The frame moves and keeps its height of 50: bottom 100 puts the top at 50, not 20.
    frame.setBottom(100);
    setViewFrame(child, frame);
    EXPECT_EQ(child.geometry(), QRect(10, 50, 100, 50));

    const int screenHeight = QGuiApplication::primaryScreen()->geometry().height();
    QWidget window;
    window.setGeometry(100, screenHeight - 400, 400, 300); // a bottom edge 100 above the screen's
    Frame screen = windowFrame(window);
    EXPECT_EQ(screen, Frame(100, 100, 400, 300, false));
    EXPECT_EQ(screen.topLeft(), QPointF(100, 400));
    // Right 900 less width 400 gives left 500; top 700 less height 300 gives bottom 400.
    screen.setTopRight({ 900, 700 });
    setWindowFrame(window, screen);
    EXPECT_EQ(window.geometry(), QRect(500, screenHeight - 700, 400, 300));
    EXPECT_EQ(windowFrame(window), Frame(500, 400, 400, 300, false));
}

} // namespace
