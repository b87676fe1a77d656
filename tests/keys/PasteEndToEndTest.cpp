/*
 * Runs the paste path against a real X server, from RVActionManager through the clipboard and the
 * keyboard manager's synthesised keys into a QLineEdit of this same process. The active
 * application and the screen lock are fakes, while the pasteboard and the key synthesiser are the
 * real X11 ones. The field has to hold the focus before the action starts, and the event loop has
 * to run afterwards for the keys to arrive.
 */
#include "base/storage/ServiceSettings.h"
#include "device/input/RVKeyboardEventManager.h"
#include "keys/RVActionManager.h"
#include "platform/fake/FakeActiveApplication.h"
#include "platform/fake/FakeScreenLock.h"
#include "platform/linux/ClipboardPasteboard.h"
#include "platform/linux/X11KeySynth.h"
#include "tests/keys/QuietKeyActionNeighbours.h"
#include "tests/support/EventLoopWait.h"

#include <QApplication>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace
{

using testsupport::processEventsUntil;

// Recognised text reaches the focused text field of another window through the X clipboard
// and a synthesised Control+V, and Return follows.
TEST(PasteEndToEndX11, RecognisedTextArrivesInTheFocusedTextFieldThenReturn)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    QLineEdit field;
    int returns = 0;
    QObject::connect(&field, &QLineEdit::returnPressed, [&returns] { ++returns; });
    field.setText(QStringLiteral("Before: "));
    field.show();
    field.activateWindow();
    field.setFocus();
    // Synthesised keys go to whichever window holds the focus, so starting earlier could send the
    // paste somewhere else.
    ASSERT_TRUE(processEventsUntil([&field] { return field.isActiveWindow() && field.hasFocus(); }));

    platform::X11KeySynth synth(QGuiApplication::platformName());
    platform::ClipboardPasteboard pasteboard;
    platform::FakeActiveApplication activeApplication;
    platform::FakeScreenLock screenLock;
    RVKeyboardEventManager keyboard(RVKeyboardEventManager::Collaborators { .keySynth = synth,
        .activeApplication = activeApplication,
        .screenLock = screenLock,
        .settings = ServiceSettings::shared() });
    testsupport::QuietKeyActionNeighbours neighbours;
    RVActionManager actions(neighbours.collaborators(pasteboard, keyboard));
    const QString text = QStringLiteral("Grüße, 世界 and 👋");

    actions.copyAndPasteResult(text, true);

    EXPECT_TRUE(processEventsUntil([&] { return field.text() == QStringLiteral("Before: ") + text; }))
        << qPrintable(field.text());
    EXPECT_TRUE(processEventsUntil([&returns] { return returns == 1; }));
    // The text is compared again after Return, so a second paste or a stray character arriving
    // meanwhile still shows.
    EXPECT_EQ(field.text(), QStringLiteral("Before: ") + text);
}

} // namespace
