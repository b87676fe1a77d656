/*
 * Runs the region capture against a real X server: another program fills the screen with a
 * pattern, XTest moves the mouse, and the root window is read back for comparison. The usual path
 * is to grab the reference pixels, open the capture, drag, and compare the captured image with
 * that reference. Input and painting pass through the server, so the helpers wait for a state
 * rather than expecting it at once. Screen pictures and the clipboard are real; the dialogs are
 * still fakes.
 */
#include "platform/linux/ClipboardPasteboard.h"
#include "platform/linux/RootWindowScreenCapture.h"
#include "tests/platform/linux/X11Pointer.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/TestEnvironment.h"
#include "tests/translate/region/RegionCaptureNeighbours.h"
#include "tests/translate/window/OtherProgramWindow.h"
#include "translate/region/ScreenRegionSelector.h"
#include "translate/region/ScreenRegionView.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>

#include <optional>

namespace
{

// Images of different formats compare as unequal even where their pixels match. Bringing both
// sides to RGB32 with a ratio of 1 leaves only the pixels to decide.
QImage comparable(const QImage &image)
{
    QImage plain = image.convertToFormat(QImage::Format_RGB32);
    plain.setDevicePixelRatio(1);
    return plain;
}

// The capture over another program's pattern, the mouse moved by XTest as a user moves it.
class ScreenRegionX11 : public ::testing::Test
{
public:
    void SetUp() override
    {
        ASSERT_TRUE(pointer.isOpen()) << "needs an X server (DISPLAY)";
        screen = QGuiApplication::primaryScreen();
        // At a ratio of 1 a point is a pixel, so the rectangles in points can be used directly as
        // parts of a grabbed image.
        ASSERT_EQ(screen->devicePixelRatio(), 1.0);
        ASSERT_TRUE(pattern.show(screen->geometry(), testsupport::OtherProgramWindow::Fill::Pattern))
            << "the pattern program did not show";
        // Gives the pattern time to reach the screen before a test takes its reference picture.
        testsupport::processEventsFor(100);
    }

    void TearDown() override
    {
        selector.hiden();
        testsupport::processEventsFor(0);
    }

    bool open()
    {
        // Puts the pointer in a known place, since the position left by an earlier test would
        // otherwise carry over.
        pointer.moveTo({ 960, 540 });
        testsupport::processEventsFor(50);
        selector.show();
        // Until the panel is exposed, a mouse event would go to the window beneath it.
        return testsupport::processEventsUntil([&] { return selector.panel()->windowHandle()->isExposed(); });
    }

    // A drag (or a click) that ends in a new toolbar, or not within the time.
    bool drag(QPoint from, QPoint to)
    {
        // Remembers the current bar so that a new one can be told from it: with an earlier
        // selection in place, a bar that merely exists proves nothing. For a drag that selects
        // nothing, false comes only after the whole wait.
        const ScreenshotOperaView *before = selector.operaView();
        if (from == to)
            pointer.click(from);
        else
            pointer.drag(from, to, 4);
        return testsupport::processEventsUntil(
            [&] { return selector.operaView() && selector.operaView() != before; }, 1500);
    }

    testsupport::X11Pointer pointer;
    platform::RootWindowScreenCapture capture;
    platform::ClipboardPasteboard clipboard;
    testsupport::RegionCaptureNeighbours neighbours { capture };
    // The real pasteboard is handed in here, so that a copy ends on the X clipboard.
    ScreenRegionSelector selector { neighbours.collaborators(clipboard) };
    QScreen *screen = nullptr;
    testsupport::OtherProgramWindow pattern;
};

TEST_F(ScreenRegionX11, EveryDirectionCapturesTheFrozenScreenLessTheBandAndPutsTheBarUnderIt)
{
    const QRect selected(101, 101, 199, 99);
    // Taken before the capture opens, when the screen holds nothing but the pattern. The rectangle
    // is that of a drag between (100, 100) and (300, 200): 199 x 99 from (101, 101).
    const QImage before = comparable(capture.grabRect(selected));
    const struct {
        const char *name;
        QPoint from;
        QPoint to;
    } cases[] = {
        { "down and right", { 100, 100 }, { 300, 200 } },
        { "up and left", { 300, 200 }, { 100, 100 } },
        { "down and left", { 300, 100 }, { 100, 200 } },
        { "up and right", { 100, 200 }, { 300, 100 } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(open());
        ASSERT_TRUE(drag(c.from, c.to));
        EXPECT_TRUE(comparable(selector.capImage()) == before) << "not the screen as it was before the capture";
        EXPECT_EQ(selector.operaView()->geometry(), QRect(140, 202, 160, 40));
        selector.hiden();
    }
}

TEST_F(ScreenRegionX11, ALaterSelectionOverTheDimmingFrameAndOldBarHoldsOnlyTheFrozenScreen)
{
    const QRect whole = screen->geometry();
    const QImage before = comparable(capture.grabRect(whole));
    ASSERT_TRUE(open());
    ASSERT_TRUE(drag({ 200, 200 }, { 400, 300 }));
    // The first bar lies at x = 400 - 160 = 240, y = 300 + 2 = 302, well inside this drag. Had the
    // crop come from the live screen, the bar and the dimming would show up in it.
    ASSERT_TRUE(drag({ 150, 150 }, { 600, 500 })) << "this one holds the first bar and the first frame";

    EXPECT_TRUE(comparable(selector.capImage()) == before.copy(QRect(151, 151, 449, 349)));
    const QList<ScreenshotOperaView *> bars = selector.panel()->findChildren<ScreenshotOperaView *>();
    EXPECT_EQ(std::count_if(bars.begin(), bars.end(), [](const QWidget *bar) { return !bar->isHidden(); }), 1);
    // The grab reads the screen as it looks now, with the panel on it, and this corner lies
    // outside both selections.
    EXPECT_TRUE(comparable(capture.grabRect(QRect(0, 0, 40, 40))) != before.copy(QRect(0, 0, 40, 40)))
        << "the screen outside the selection is dimmed";

    const QImage shownBefore = comparable(capture.grabRect(whole));
    selector.show();
    // Allows time for a wrong repaint to appear; comparing at once could miss it.
    testsupport::processEventsFor(100);
    EXPECT_TRUE(comparable(capture.grabRect(whole)) == shownBefore)
        << "a show while open keeps the frozen screen, the selection and its bar";
}

TEST_F(ScreenRegionX11, DragsWithoutWidthOrHeightSelectNothingAndKeepTheEarlierSelection)
{
    ASSERT_TRUE(open());
    ASSERT_TRUE(drag({ 100, 100 }, { 300, 200 }));
    // Image and bar are kept to show that the drags below leave the earlier selection as it was,
    // not merely that they create none.
    const QImage earlier = selector.capImage();
    const ScreenshotOperaView *bar = selector.operaView();
    const struct {
        const char *name;
        QPoint from;
        QPoint to;
    } cases[] = {
        { "click", { 500, 500 }, { 500, 500 } },
        { "one point wide", { 500, 300 }, { 501, 700 } },
        { "flat", { 500, 500 }, { 900, 500 } },
        { "one point high", { 500, 500 }, { 900, 501 } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // False means that no new bar came before the time ran out, so each row takes the full
        // wait.
        EXPECT_FALSE(drag(c.from, c.to));
        EXPECT_TRUE(selector.isShowing());
        EXPECT_EQ(selector.operaView(), bar);
        EXPECT_TRUE(selector.capImage() == earlier);
    }
    pointer.rightClick({ 800, 800 });
    // The click travels through the X server, so the closing is waited for instead of checked
    // directly.
    EXPECT_TRUE(testsupport::processEventsUntil([&] { return !selector.isShowing(); })) << "a right click closes it";
}

TEST_F(ScreenRegionX11, ASelectionAtTheBottomKeepsItsBarOnTheScreen)
{
    const int bottom = screen->geometry().height();
    ASSERT_TRUE(open());
    // Below, the bar would end at bottom - 10 + 2 + 40, which is 32 past the edge. It goes above
    // instead: 42 over the top of the selection, made of the gap of 2 and its height of 40.
    ASSERT_TRUE(drag({ 100, bottom - 130 }, { 300, bottom - 10 }));
    const QRect bar = selector.operaView()->geometry();
    EXPECT_TRUE(selector.panel()->rect().contains(bar)) << bar.x() << "," << bar.y();
    EXPECT_EQ(bar, QRect(140, bottom - 130 - 42, 160, 40)) << "above the selection";

    selector.hiden();
    ASSERT_TRUE(open());
    // Here both sides fail: above would be 10 - 42 = -32, below would end 37 past the edge. The
    // bar then has to lie over the selection but still within the panel.
    ASSERT_TRUE(drag({ 50, 10 }, { 400, bottom - 5 }));
    EXPECT_TRUE(selector.panel()->rect().contains(selector.operaView()->geometry())) << "no room above either";
}

TEST_F(ScreenRegionX11, ItNeverTakesTheKeyboardFromTheApplicationInFront)
{
    QWidget target;
    target.resize(300, 200);
    target.show();
    target.activateWindow();
    // The target must hold the focus first, or the final check could not tell a kept focus from
    // one that was never there.
    ASSERT_TRUE(
        testsupport::processEventsUntil([&] { return QGuiApplication::focusWindow() == target.windowHandle(); }));

    ASSERT_TRUE(open());
    ASSERT_TRUE(drag({ 100, 100 }, { 300, 200 }));
    // A change of focus is reported later by the server, so this leaves time for one to arrive.
    testsupport::processEventsFor(200);

    EXPECT_EQ(QGuiApplication::focusWindow(), target.windowHandle());
}

TEST_F(ScreenRegionX11, CopyAndSaveHandOnTheCapturedPixels)
{
    ASSERT_TRUE(open());
    ASSERT_TRUE(drag({ 100, 100 }, { 300, 200 }));
    const QImage captured = comparable(selector.capImage());
    // Clicking the toolbar's own button also tests its connection to the selector, which a direct
    // operaSelectTag call would skip.
    QTest::mouseClick(selector.operaView()->button(ScreenshotOperaView::Copy), Qt::LeftButton);
    EXPECT_FALSE(selector.isShowing());
    EXPECT_TRUE(comparable(QGuiApplication::clipboard()->image()) == captured);

    const QString folder = testsupport::makeTemporaryFolder(QStringLiteral("saved"));
    neighbours.fileDialogs.answerAtOnce = true;
    for (const char *name : { "capture.png", "capture.jpg" }) {
        SCOPED_TRACE(name);
        // The copy or the save before has closed the capture, so each file needs a new one. The
        // pattern has not changed, so the first captured image remains the reference.
        ASSERT_TRUE(open());
        ASSERT_TRUE(drag({ 100, 100 }, { 300, 200 }));
        neighbours.fileDialogs.saveAnswer = folder + QLatin1Char('/') + QLatin1String(name);
        QTest::mouseClick(selector.operaView()->button(ScreenshotOperaView::Save), Qt::LeftButton);
        const QImage saved(neighbours.fileDialogs.saveAnswer);
        ASSERT_EQ(saved.size(), captured.size());
        // PNG keeps each pixel, so the file must equal the capture; JPEG is lossy, so its size
        // alone is compared.
        if (QString::fromLatin1(name).endsWith(QLatin1String(".png"))) {
            EXPECT_TRUE(comparable(saved) == captured);
        }
    }
}

} // namespace
