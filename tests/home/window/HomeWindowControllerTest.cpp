#include "home/window/HomeWindowController.h"

#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

namespace
{

TEST(MainWindowShell, IsEightTenthsBySevenTenthsOfTheScreenCentredAndWhite)
{
    HomeWindowController controller;
    controller.showWindow();
    QMainWindow *window = controller.window();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();

    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->size(), QSize(qRound(screen.width() * 0.8), qRound(screen.height() * 0.7)));
    EXPECT_LE((window->geometry().center() - screen.center()).manhattanLength(), 2);
    EXPECT_EQ(window->palette().color(QPalette::Window), QColor(Qt::white));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Morva AI"));

    window->close();
    EXPECT_FALSE(window->isVisible());
    controller.bringToFront();
    EXPECT_TRUE(window->isVisible());
}

} // namespace
