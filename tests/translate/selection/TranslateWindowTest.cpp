#include "translate/selection/TranslateWindow.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>

#include <gtest/gtest.h>

namespace
{

// The icon's window holding a 46-point content whose 5-point ring around a button is
// background, shown at (300, 200).
class TranslateWindowDrag : public ::testing::Test
{
protected:
    void SetUp() override
    {
        content = new QWidget;
        content->setFixedSize(46, 46);
        button = new QPushButton(content);
        button->setGeometry(5, 5, 36, 36);
        window.setContentView(content);
        window.move(300, 200);
        window.show();
    }

    // Presses the left button at a point of the widget, moves the pointer by the offset and
    // lets go, as the window system would report it.
    static void drag(QWidget *widget, QPoint at, QPoint offset)
    {
        const QPoint from = widget->mapToGlobal(at);
        const QPoint to = from + offset;
        QMouseEvent press(QEvent::MouseButtonPress, at, from, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &press);
        QMouseEvent move(QEvent::MouseMove, at + offset, to, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &move);
        QMouseEvent release(QEvent::MouseButtonRelease, at + offset, to, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &release);
    }

    TranslateWindow window;
    QWidget *content = nullptr;
    QPushButton *button = nullptr;
};

TEST_F(TranslateWindowDrag, DraggingTheBackgroundMovesTheWindowButDraggingTheIconDoesNot)
{
    drag(button, { 18, 18 }, { 40, 30 });
    EXPECT_EQ(window.pos(), QPoint(300, 200));

    drag(content, { 2, 2 }, { 40, 30 });
    EXPECT_EQ(window.pos(), QPoint(340, 230));
}

} // namespace
