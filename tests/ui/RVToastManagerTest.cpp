/*
 * Checks the look, the focus behaviour and the closing times of the toast window. Tests of
 * appearance and focus use the real window on the X server, and one measures a close on the real
 * clock. The others use ManualToast, where time passes only through advance, so a close can be
 * checked to the millisecond. A toast has one window and one label, so each new text replaces the
 * last, while closes already planned stay in force.
 */
#include "ui/RVToastManager.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/ManualScheduler.h"
#include "tests/support/X11Windows.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

namespace
{

// A toast whose closes run on a clock the test moves.
struct ManualToast {
    testsupport::ManualScheduler scheduler;
    // Must stand between the other two: it needs the scheduler, and it has to be in place before
    // the toast is built and until the toast is gone.
    testsupport::ScopedScheduler scoped { scheduler };
    RVToastManager toast;

    bool shows() const { return toast.window()->isVisible(); }
};

TEST(Toast, IsASmallFramelessWindowInTheMiddleOfTheScreenThatTakesNoFocus)
{
    RVToastManager toast;
    const QWidget *window = toast.window();
    EXPECT_FALSE(window->isVisible()) << "built off screen";
    EXPECT_EQ(window->size(), QSize(200, 100));
    // The maximum equals the size, so the window can't grow.
    EXPECT_EQ(window->maximumSize(), QSize(200, 100));
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Centres are whole pixels and get rounded: a width of 200 from 0 has its centre at 99. Two
    // pixels over both axes allow for that.
    EXPECT_LE((window->geometry().center() - screen.center()).manhattanLength(), 2);
    for (const Qt::WindowType flag :
        { Qt::FramelessWindowHint, Qt::WindowStaysOnTopHint, Qt::WindowDoesNotAcceptFocus })
        EXPECT_TRUE(window->windowFlags().testFlag(flag)) << flag;
    EXPECT_TRUE(window->testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_EQ(toast.level(), RVToastManager::FloatingLevel);
    EXPECT_EQ(toast.textBtn()->palette().color(QPalette::WindowText), QColor(Qt::white));
    EXPECT_EQ(toast.textBtn()->font().pixelSize(), 16);
}

TEST(Toast, AppearsWithoutTakingTheKeyboardFromTheWindowBeingTypedInto)
{
    QLineEdit typingTarget;
    typingTarget.show();
    typingTarget.activateWindow();
    // The typing window must hold the focus first, or finding it focused later would prove
    // nothing.
    ASSERT_TRUE(testsupport::processEventsUntil([&] {
        return QGuiApplication::focusWindow() == typingTarget.windowHandle();
    })) << "the X server gives the typing target the focus";

    RVToastManager toast;
    toast.showText(QStringLiteral("网络异常，请检查网络"), 1);
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return toast.window()->windowHandle()->isExposed(); }))
        << "the toast appears on the screen";
    // Leaves time for a late change of focus to arrive, while staying well inside the one second
    // the toast is shown.
    testsupport::processEventsFor(300);

    EXPECT_EQ(toast.textBtn()->text(), QStringLiteral("网络异常，请检查网络"));
    EXPECT_EQ(QGuiApplication::focusWindow(), typingTarget.windowHandle());
    EXPECT_TRUE(typingTarget.hasFocus());

    // A window manager, which the test server lacks, would focus the toast unless told not to.
    testsupport::X11Windows x11;
    ASSERT_TRUE(x11.isOpen());
    const auto hints = x11.focusHints(toast.window()->winId());
    EXPECT_FALSE(hints.acceptsInput);
    EXPECT_EQ(hints.userTime, 0) << "not to be activated when shown";
    toast.hidden();
}

TEST(Toast, ClosesAfterItsSecondsOnTheRealClock)
{
    RVToastManager toast;
    QElapsedTimer elapsed;
    elapsed.start();
    toast.showText(QStringLiteral("已复制"), 1);
    EXPECT_TRUE(toast.window()->isVisible());
    EXPECT_TRUE(testsupport::processEventsUntil([&] { return !toast.window()->isVisible(); }, 5000));
    // The limit is below 1000 ms because a coarse timer may fire a little early.
    EXPECT_GE(elapsed.elapsed(), 900);
}

TEST(Toast, TheEarliestDueCloseEndsTheToastWhateverItShows)
{
    ManualToast t;
    t.toast.showText(QStringLiteral("first"), 3);
    t.scheduler.advance(1000);
    t.toast.showText(QStringLiteral("second"), 3);
    // The clock is now at 2999 ms, one short of the first close.
    t.scheduler.advance(1999);
    EXPECT_TRUE(t.shows());
    EXPECT_EQ(t.toast.textBtn()->text(), QStringLiteral("second"));

    // At 3000 ms the close of the first show is due and hides the second text too, although its
    // own close would come at 4000 ms. The text itself is not cleared.
    t.scheduler.advance(1);
    EXPECT_FALSE(t.shows()) << "3 seconds after the first show";
    EXPECT_EQ(t.toast.textBtn()->text(), QStringLiteral("second"));
}

TEST(Toast, ZeroOrNegativeSecondsCloseOnTheNextTurn)
{
    for (const qint64 seconds : { qint64(0), qint64(-5) }) {
        ManualToast t;
        t.toast.showText(QStringLiteral("x"), seconds);
        EXPECT_TRUE(t.shows()) << seconds;
        // Moves no time, yet runs what is already due; a negative number of seconds counts as due
        // now.
        t.scheduler.advance(0);
        EXPECT_FALSE(t.shows()) << seconds;
    }
}

TEST(Toast, AnUntimedShowStaysAndKeepsTheLevelOfTheLastTimedOne)
{
    ManualToast t;
    t.toast.showText(QStringLiteral("请稍候"));
    EXPECT_EQ(t.toast.level(), RVToastManager::FloatingLevel);
    // A show without seconds plans no close, so even a minute later the toast is still there.
    EXPECT_EQ(t.scheduler.pendingCount(), 0);
    t.scheduler.advance(60000);
    EXPECT_TRUE(t.shows());

    t.toast.showText(QStringLiteral("timed"), 1);
    EXPECT_EQ(t.toast.level(), RVToastManager::StatusBarLevel);
    t.scheduler.advance(1000);
    // Shown again after its timed close, the toast keeps the level that the timed show set and
    // does not fall back to the floating one.
    t.toast.showText(QStringLiteral("untimed"));
    EXPECT_TRUE(t.shows());
    EXPECT_EQ(t.toast.level(), RVToastManager::StatusBarLevel);
}

TEST(Toast, HiddenCanComeFirstAndTheNextShowReturnsToTheSamePlace)
{
    ManualToast t;
    const QPoint place = t.toast.window()->pos();
    // Hiding a toast that was never shown must do no harm.
    t.toast.hidden();
    EXPECT_FALSE(t.shows());

    t.toast.showText(QStringLiteral("a"));
    t.toast.hidden();
    EXPECT_FALSE(t.shows());
    t.toast.showText(QStringLiteral("b"), 2);
    EXPECT_TRUE(t.shows());
    // The place was noted before the first show, so hiding and showing must not have moved the
    // window.
    EXPECT_EQ(t.toast.window()->pos(), place);
    t.toast.hidden();
}

} // namespace
