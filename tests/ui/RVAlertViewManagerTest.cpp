/*
 * Checks the alerts of RVAlertViewManager: the window they belong to, their buttons and texts, and
 * the number their callback receives. The fixture registers itself as the shared MainWindowAccess,
 * so alerts can find its test window. Requesting an alert returns no handle to it, so a test runs
 * the event loop until a visible QMessageBox turns up among the top-level widgets. It then
 * inspects that box, usually presses a button, and reads the recorded responses.
 */
#include "ui/RVAlertViewManager.h"
#include "base/util/SharedInstance.h"
#include "tests/support/EventLoopWait.h"
#include "ui/MainWindowAccess.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>
#include <QWindow>

#include <gtest/gtest.h>

#include <optional>
#include <thread>

namespace
{

// A main window shows; answers to alerts are recorded.
class Alert : public ::testing::Test, public MainWindowAccess
{
protected:
    Alert()
    {
        m_window.resize(800, 600);
        // Alerts get this window as their parent only while it is shown; the application-modal
        // test hides it again for that reason.
        m_window.show();
    }

    ~Alert() override
    {
        // A test may end with its alert still open, as the markup test does, and the next test
        // would take that box for its own. Each delete removes the box from the top-level widgets,
        // so the loop ends.
        while (QMessageBox *alert = shownAlert()) {
            // The explicit delete below must be the only one, even if the box is closed on its way
            // out.
            alert->setAttribute(Qt::WA_DeleteOnClose, false);
            delete alert;
        }
    }

    // Only visible boxes count, so one that has been closed but not yet deleted already reads as
    // gone.
    static QMessageBox *shownAlert()
    {
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (auto *alert = qobject_cast<QMessageBox *>(window); alert && alert->isVisible())
                return alert;
        }
        return nullptr;
    }

    // Returns null if no alert appears before the wait runs out, which is why the callers assert
    // the result before using it.
    static QMessageBox *waitForAlert()
    {
        testsupport::processEventsUntil([] { return shownAlert() != nullptr; });
        return shownAlert();
    }

    // Compares the whole title and returns null when no button carries it.
    static QPushButton *button(QMessageBox *alert, const QString &title)
    {
        for (QAbstractButton *candidate : alert->buttons()) {
            if (candidate->text() == title)
                return qobject_cast<QPushButton *>(candidate);
        }
        return nullptr;
    }

    // The handler writes into the fixture, so it must not be called after the test has ended. It
    // also notes the thread it runs on, for the worker thread test.
    RVAlertViewManager::CompletionHandler recorder()
    {
        return [this](int response) {
            responses.push_back(response);
            callbackThread = QThread::currentThread();
        };
    }

    // The interface asks for a changeable widget from a const method, hence the cast.
    QWidget *mainWindow() const override { return const_cast<QMainWindow *>(&m_window); }

    QMainWindow m_window;
    // Declared after the window, so the registration ends first and never offers a window that is
    // already destroyed.
    SharedInstance<MainWindowAccess>::Registration m_mainWindowRegistration { *this };

    std::vector<int> responses;
    QThread *callbackThread = nullptr;
};

TEST_F(Alert, RequestedFromAWorkerThreadItShowsOnTheMainWindowAndAnswersOnTheMainThread)
{
    std::thread worker([this] {
        RVAlertViewManager::showDoubleBtnAlertViewWithTitle(QStringLiteral("需要蓝牙权限"),
            QStringLiteral("请在系统设置中允许"), QStringLiteral("取消"), QStringLiteral("去设置"), recorder());
    });
    // The worker has finished before the main thread runs its event loop again, so the alert can
    // only come from work queued for the main thread.
    worker.join();

    QMessageBox *alert = waitForAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->thread(), qApp->thread());
    EXPECT_EQ(alert->parentWidget(), mainWindow());
    EXPECT_EQ(alert->windowModality(), Qt::WindowModal);
    // The native window and its link to the main window are checked only once the window is really
    // on the screen.
    ASSERT_TRUE(testsupport::processEventsUntil([alert] { return alert->windowHandle()->isExposed(); }));
    EXPECT_EQ(alert->windowHandle()->transientParent(), mainWindow()->windowHandle());
    EXPECT_EQ(alert->icon(), QMessageBox::Information);
    EXPECT_EQ(alert->text(), QStringLiteral("需要蓝牙权限"));
    EXPECT_EQ(alert->informativeText(), QStringLiteral("请在系统设置中允许"));
    ASSERT_EQ(alert->buttons().size(), 2);
    ASSERT_TRUE(alert->defaultButton());
    // The right title is the default button, and pressing it gives the first return value.
    EXPECT_EQ(alert->defaultButton()->text(), QStringLiteral("去设置"));

    button(alert, QStringLiteral("去设置"))->click();
    EXPECT_EQ(responses, std::vector<int> { RVAlertViewManager::AlertFirstButtonReturn });
    EXPECT_EQ(callbackThread, qApp->thread());
    // The box may need further turns of the event loop to disappear, so its end is awaited.
    EXPECT_TRUE(testsupport::processEventsUntil([] { return shownAlert() == nullptr; }));
}

TEST_F(Alert, IsBuiltOnALaterTurnAndTheLeftButtonAnswers1001)
{
    RVAlertViewManager::showDoubleBtnAlertViewWithTitle(
        QStringLiteral("t"), QStringLiteral("m"), QStringLiteral("取消"), QStringLiteral("确定"), recorder());
    // Even a call from the main thread only queues the alert; callers can't count on it being
    // there when the call returns.
    EXPECT_EQ(shownAlert(), nullptr) << "never built inside the call";

    QMessageBox *alert = waitForAlert();
    ASSERT_TRUE(alert);
    button(alert, QStringLiteral("取消"))->click();
    EXPECT_EQ(responses, std::vector<int> { RVAlertViewManager::AlertSecondButtonReturn });
}

TEST_F(Alert, ClosingTheWindowAnswersLikeTheLeftButton)
{
    RVAlertViewManager::showDoubleBtnAlertViewWithTitle(
        QStringLiteral("t"), QStringLiteral("m"), QStringLiteral("取消"), QStringLiteral("确定"), recorder());
    QMessageBox *alert = waitForAlert();
    ASSERT_TRUE(alert);
    // No button is pressed here, yet the callback must still run, with the same answer as the left
    // button.
    alert->close();
    EXPECT_EQ(responses, std::vector<int> { RVAlertViewManager::AlertSecondButtonReturn });
}

TEST_F(Alert, ButtonsFollowTheTitlesGiven)
{
    // An empty left title drops that button. An empty right title does not: the button stays,
    // without a text.
    const struct {
        QString left;
        QString right;
        QStringList titles;
    } cases[] = {
        { QString(), QStringLiteral("好的"), { QStringLiteral("好的") } },
        { QStringLiteral("取消"), QString(), { QString(), QStringLiteral("取消") } },
    };
    for (const auto &c : cases) {
        RVAlertViewManager::showDoubleBtnAlertViewWithTitle(
            QStringLiteral("t"), QStringLiteral("m"), c.left, c.right, recorder());
        QMessageBox *alert = waitForAlert();
        ASSERT_TRUE(alert);
        QStringList titles;
        for (const QAbstractButton *candidate : alert->buttons())
            titles.append(candidate->text());
        // The order of buttons() is not what is tested, so the titles are sorted; an empty one
        // comes first, as in the second case.
        titles.sort();
        EXPECT_EQ(titles, c.titles);
        EXPECT_EQ(alert->defaultButton()->text(), c.right) << "the right title is always the first button";
        // Pressing it also takes the box off the screen, so the next round can't find the old one.
        alert->defaultButton()->click();
    }
    // The right button was pressed in both rounds, so the first return value, 1000, comes twice,
    // even for the button without a text.
    EXPECT_EQ(responses, (std::vector<int> { 1000, 1000 }));
}

TEST_F(Alert, SingleButtonAlertWorksWithoutACallback)
{
    // The handler is null, so the press below must close the box without calling anything.
    RVAlertViewManager::showSingleBtnAlertViewWithTitle(
        QStringLiteral("已是最新版本"), QStringLiteral(""), QStringLiteral("好的"), nullptr);
    QMessageBox *alert = waitForAlert();
    ASSERT_TRUE(alert);
    ASSERT_EQ(alert->buttons().size(), 1);
    alert->buttons().first()->click();
    EXPECT_TRUE(testsupport::processEventsUntil([] { return shownAlert() == nullptr; }));
}

TEST_F(Alert, WithoutAShownMainWindowItIsApplicationModal)
{
    mainWindow()->hide();
    RVAlertViewManager::showSingleBtnAlertViewWithTitle(
        QStringLiteral("t"), QStringLiteral("m"), QStringLiteral("好的"), recorder());
    QMessageBox *alert = waitForAlert();
    ASSERT_TRUE(alert);
    // Without a parent there is no window to be modal to, so the alert blocks the whole
    // application instead.
    EXPECT_EQ(alert->parentWidget(), nullptr);
    EXPECT_EQ(alert->windowModality(), Qt::ApplicationModal);
    alert->buttons().first()->click();
    EXPECT_EQ(responses, std::vector<int> { 1000 });
}

TEST_F(Alert, TextsAreNeverReadAsMarkup)
{
    RVAlertViewManager::showSingleBtnAlertViewWithTitle(
        QStringLiteral("<b>识别</b>"), QStringLiteral("<img src=x>"), QStringLiteral("好的"), recorder());
    QMessageBox *alert = waitForAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->textFormat(), Qt::PlainText);
    // Qt gives its inner label this object name and has no public getter for it, so a Qt release
    // that renames it would fail the assertion below.
    const QLabel *informative = alert->findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel"));
    ASSERT_TRUE(informative);
    EXPECT_EQ(informative->textFormat(), Qt::PlainText);
    EXPECT_EQ(informative->text(), QStringLiteral("<img src=x>"));
}

} // namespace
