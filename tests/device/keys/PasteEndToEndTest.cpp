/*
 * Runs the real clipboard, key synthesiser and X server together and checks the result in a Qt
 * line edit. The field has to be active and focused before the copy starts, because synthesised
 * keys go to whichever window has the focus. The waits run the event loop, without which the field
 * would handle neither the keys nor the paste.
 */
#include "device/input/RVKeyboardEventManager.h"
#include "device/keys/RVActionManager.h"
#include "platform/linux/ClipboardPasteboard.h"
#include "platform/linux/X11KeySynth.h"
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
    // Existing text shows that the paste inserts at the cursor and doesn't replace the content.
    field.setText(QStringLiteral("Before: "));
    field.show();
    field.activateWindow();
    field.setFocus();
    ASSERT_TRUE(processEventsUntil([&field] { return field.isActiveWindow() && field.hasFocus(); }));

    platform::X11KeySynth synth(QGuiApplication::platformName());
    platform::ClipboardPasteboard pasteboard;
    RVKeyboardEventManager keyboard(RVKeyboardEventManager::Collaborators { .keySynth = &synth });
    RVActionManager actions(RVActionManager::Collaborators {
        .pasteboard = &pasteboard, .keyboard = &keyboard, .outMode = [] { return 1; } });
    const QString text = QStringLiteral("Grüße, 世界 and 👋");

    actions.copyAndPasteResult(text, true);

    EXPECT_TRUE(processEventsUntil([&] { return field.text() == QStringLiteral("Before: ") + text; }))
        << qPrintable(field.text());
    EXPECT_TRUE(processEventsUntil([&returns] { return returns == 1; }));
    // Compared again after Return, in case a late second paste changed the field.
    EXPECT_EQ(field.text(), QStringLiteral("Before: ") + text);
}

} // namespace
