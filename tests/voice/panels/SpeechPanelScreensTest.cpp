/*
 * Moves the pointer to each of three screens and checks that the panel opens there, in both
 * layouts. It needs a platform that offers those screens under the expected names and lets the
 * pointer be set.
 */
#include "tests/voice/panels/SpeechPanelHarness.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

namespace
{

QScreen *screenNamed(const QString &name)
{
    for (QScreen *screen : QGuiApplication::screens()) {
        if (screen->name() == name)
            return screen;
    }
    return nullptr;
}

// A desktop of three screens (three_screens.json): the panel follows the
// pointer to each and keeps to that screen's own origin.
TEST(SpeechPanelScreens, ThePanelGoesToTheScreenUnderThePointer)
{
    ASSERT_EQ(QGuiApplication::screens().size(), 3) << "run with the three-screen configuration";
    testsupport::SpeechPanelParts parts;
    struct Case {
        const char *screen;
        QPoint pointer;
        QRect plain;
        QRect translate;
    };
    // Frames are measured from the right edge: for "above", 1440 - 288 = 1152 in the plain layout
    // and 1440 - 510 = 930 in the translate layout.
    const QList<Case> cases = {
        { "primary", { 500, 500 }, { 1632, 816, 278, 120 }, { 1410, 30, 500, 700 } },
        { "right", { 2500, 900 }, { 2912, 1060, 278, 120 }, { 2690, 330, 500, 700 } },
        { "above", { 700, -400 }, { 1152, -264, 278, 120 }, { 930, -870, 500, 700 } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.screen);
        QScreen *screen = screenNamed(QString::fromLatin1(c.screen));
        ASSERT_TRUE(screen);
        QCursor::setPos(c.pointer);
        // Had the pointer not moved, the frames below would say nothing about the screen, so the
        // test ends here.
        ASSERT_EQ(QCursor::pos(), c.pointer);

        parts.panel.showWindow(SpeechWindow::VoiceInput, false);
        EXPECT_EQ(parts.panel.window()->geometry(), c.plain);
        EXPECT_EQ(parts.panel.window()->screen(), screen);

        // The same pointer position serves the second layout; only the model changes.
        parts.panel.showWindow(SpeechWindow::SelectedText, false);
        EXPECT_EQ(parts.panel.window()->geometry(), c.translate);
        EXPECT_EQ(parts.panel.window()->screen(), screen);
    }
}

} // namespace
