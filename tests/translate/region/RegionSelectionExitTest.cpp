/*
 * Drives an open region capture with synthetic keys and clicks to find out which of them close it.
 * The selector is built without collaborators, and its clock is a manual scheduler. A test first
 * waits until the panel is the active window, then acts, then asks the selector whether it still
 * shows.
 */
#include "tests/support/ManualScheduler.h"
#include "translate/region/ScreenRegionSelector.h"

#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace
{

// The capture on the test's X server, as a key shows it.
class RegionSelectionExit : public ::testing::Test
{
protected:
    // Waiting for activation matters because the Escape tests name no target widget: a key sent
    // before the panel is active would not reach it. False means the wait ran out.
    bool showActive()
    {
        selector.show();
        return QTest::qWaitForWindowActive(selector.panel());
    }

    // A point of the panel, as the panel sees it.
    static QPoint inside(int x = 200, int y = 150) { return QPoint(x, y); }

    testsupport::ManualScheduler scheduler;
    testsupport::ScopedScheduler scoped { scheduler };
    ScreenRegionSelector selector;
};

TEST_F(RegionSelectionExit, EscapeRightClickAndAClickWithoutADragCloseIt)
{
    struct Case {
        const char *what;
        std::function<void(QWidget *)> act;
    };
    const QList<Case> cases = {
        // No widget given: the key goes where the keyboard's would, to the active window.
        { "Escape", [](QWidget *) { QTest::keyClick(static_cast<QWidget *>(nullptr), Qt::Key_Escape); } },
        { "right click", [](QWidget *panel) { QTest::mouseClick(panel, Qt::RightButton, {}, inside()); } },
        { "left click", [](QWidget *panel) { QTest::mouseClick(panel, Qt::LeftButton, {}, inside()); } },
        { "left click with a hand's jitter",
            [](QWidget *panel) {
                QTest::mousePress(panel, Qt::LeftButton, {}, inside());
                // The release is one pixel from the press, at (201, 150) instead of (200, 150),
                // and must still count as a click.
                QTest::mouseRelease(panel, Qt::LeftButton, {}, inside(201, 150));
            } },
    };
    // A row leaves the capture closed, so the next one opens it again before it acts.
    for (const Case &row : cases) {
        SCOPED_TRACE(row.what);
        ASSERT_TRUE(showActive());
        row.act(selector.panel());
        EXPECT_FALSE(selector.isShowing());
    }
}

TEST_F(RegionSelectionExit, ADragOrAnotherKeyLeavesItOpenUntilEscape)
{
    ASSERT_TRUE(showActive());
    QWidget *panel = selector.panel();
    QTest::keyClick(static_cast<QWidget *>(nullptr), Qt::Key_A);
    // From (200, 150) to (400, 300) is far beyond the one pixel of jitter that still counts as a
    // click.
    QTest::mousePress(panel, Qt::LeftButton, {}, inside());
    QTest::mouseRelease(panel, Qt::LeftButton, {}, inside(400, 300));
    QTest::mouseClick(panel, Qt::MiddleButton, {}, inside());
    EXPECT_TRUE(selector.isShowing()) << "a drag is a selection, not a way out";

    QTest::keyClick(static_cast<QWidget *>(nullptr), Qt::Key_Escape);
    EXPECT_FALSE(selector.isShowing());
}

} // namespace
