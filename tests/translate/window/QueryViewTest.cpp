/*
 * Exercises QueryView as a live widget: keys, clicks and clipboard content go in, and the text,
 * callbacks, geometry and painted colours are read back. The box passes requests on through
 * enterActionBlock and copyActionBlock, each called with the box itself, and must also cope when
 * they are not set. The fixture starts each test with a shown box of 304 by 150 holding "hello",
 * and the expected texts and positions build on that.
 */
#include "translate/window/QueryView.h"
#include "tests/ui/kit/FakeDesktopAppearance.h"
#include "ui/kit/ImageButton.h"
#include "ui/kit/TextView.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTest>

#include <gtest/gtest.h>

namespace
{

// A query box as the translation window holds it, with "hello" typed and the cursor after it.
class QueryViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        view.resize(304, 150);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        view.textView()->setPlainText(QStringLiteral("hello"));
        // Setting the text leaves the cursor at the start; at the end, line breaks and pasted text
        // follow "hello".
        view.textView()->moveCursor(QTextCursor::End);
    }

    FakeDesktopAppearance appearance;
    QueryView view;
};

TEST_F(QueryViewTest, ReturnAsksForATranslationAndOnlyShiftReturnBreaksTheLine)
{
    struct Case {
        const char *name;
        QString text;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool withCallback;
        int calls;
        QString textAfter;
    };
    // Without Shift, Return and Enter ask for a translation, even on an empty text, and never
    // change the text. With no callback the key is still swallowed, so "hello" gains no line
    // break. Shift+Return breaks the line whether or not a callback is set.
    const QList<Case> cases = {
        { "Return", "hello", Qt::Key_Return, Qt::NoModifier, true, 1, "hello" },
        { "Return on an empty text", "", Qt::Key_Return, Qt::NoModifier, true, 1, "" },
        { "Enter of the keypad", "hello", Qt::Key_Enter, Qt::KeypadModifier, true, 1, "hello" },
        { "Return with Control", "hello", Qt::Key_Return, Qt::ControlModifier, true, 1, "hello" },
        { "Return without a callback", "hello", Qt::Key_Return, Qt::NoModifier, false, 0, "hello" },
        { "Shift+Return", "hello", Qt::Key_Return, Qt::ShiftModifier, true, 0, "hello\n" },
        { "Shift+Return without a callback", "hello", Qt::Key_Return, Qt::ShiftModifier, false, 0, "hello\n" },
    };
    for (const Case &testCase : cases) {
        // Text and cursor are set anew for each case, because Shift+Return leaves a line break
        // behind.
        view.textView()->setPlainText(testCase.text);
        view.textView()->moveCursor(QTextCursor::End);
        int calls = 0;
        QueryView *reported = nullptr;
        // Clears the lambda of the previous case, which refers to that pass's calls and reported
        // and must not be run after they are gone.
        view.enterActionBlock = nullptr;
        if (testCase.withCallback) {
            view.enterActionBlock = [&](QueryView *box) {
                ++calls;
                reported = box;
            };
        }
        QTest::keyClick(view.textView(), testCase.key, testCase.modifiers);
        EXPECT_EQ(calls, testCase.calls) << testCase.name;
        EXPECT_EQ(view.textView()->toPlainText(), testCase.textAfter) << testCase.name;
        // With no call expected, reported stays null and there is nothing to compare.
        if (testCase.calls > 0) {
            EXPECT_EQ(reported, &view) << testCase.name;
        }
    }
}

TEST_F(QueryViewTest, TheCopyButtonCallsBackWithTheBoxWhenAsked)
{
    // A click with no callback set must pass without effect, so copied later holds one entry and
    // not two.
    QTest::mouseClick(view.textCopyButton(), Qt::LeftButton);
    QList<QueryView *> copied;
    view.copyActionBlock = [&](QueryView *box) { copied << box; };
    QTest::mouseClick(view.textCopyButton(), Qt::LeftButton);
    EXPECT_EQ(copied, QList<QueryView *>({ &view }));
    EXPECT_EQ(view.textView()->toPlainText(), QStringLiteral("hello")) << "the box copies nothing itself";
}

TEST_F(QueryViewTest, PastingTakesTheTextWithoutItsFormatting)
{
    auto *mime = new QMimeData;
    // Both formats are offered, so an editor that accepts rich text would take the bold HTML; the
    // plain text has to win.
    mime->setHtml(QStringLiteral("<b style=\"font-size:40px\">bold</b>"));
    mime->setText(QStringLiteral("bold"));
    // The clipboard takes ownership of the data, so the test does not delete it.
    QApplication::clipboard()->setMimeData(mime);
    view.textView()->paste();
    EXPECT_EQ(view.textView()->toPlainText(), QStringLiteral("hellobold"));
    QTextCursor cursor(view.textView()->document());
    // A cursor's character format is that of the character before it. Position 7 in "hellobold"
    // follows the "o" of "bold", so the check reads the pasted part and not "hello".
    cursor.setPosition(7);
    EXPECT_NE(cursor.charFormat().fontWeight(), QFont::Bold);
}

TEST_F(QueryViewTest, TheTextSitsAboveTheCopyStripInsideTheBorder)
{
    // The border takes 1 pixel on each side, 304 - 2 = 302. The text is 113 high and ends at 114,
    // where the strip of 36 begins; the button's top is at 118.
    EXPECT_EQ(view.textView()->geometry(), QRect(1, 1, 302, 150 - 36 - 1));
    EXPECT_EQ(view.textCopyButton()->geometry(), QRect(12, 150 - 6 - 26, 26, 26));
    EXPECT_EQ(view.textCopyButton()->toolTip(), QStringLiteral("复制"));
    EXPECT_FALSE(view.textCopyButton()->icon().isNull()) << "the copy image is in the bundle";
    EXPECT_FALSE(view.textView()->isReadOnly());
    EXPECT_EQ(view.look().borderWidth, 1);
    EXPECT_EQ(view.look().cornerRadius, 4);
}

TEST_F(QueryViewTest, AnAppearanceSwitchRecoloursTheBoxAndItsText)
{
    struct Colours {
        QColor background;
        QColor border;
        QColor text;
    };
    const Colours light { Qt::white, QColor(0xEE, 0xEE, 0xEE), Qt::black };
    const Colours dark { QColor(0x26, 0x29, 0x2C), QColor(0x46, 0x47, 0x48), Qt::white };
    // The third switch goes back to dark, so a change is checked in both directions from a state
    // already set.
    for (const bool toDark : { true, false, true }) {
        appearance.switchTo(toDark);
        const Colours &expected = toDark ? dark : light;
        EXPECT_EQ(view.look().background, expected.background) << toDark;
        EXPECT_EQ(view.look().border, expected.border) << toDark;
        const QPalette palette = view.textView()->palette();
        EXPECT_EQ(palette.color(QPalette::Base), expected.background) << toDark;
        EXPECT_EQ(palette.color(QPalette::Text), expected.text) << toDark;
        // The border as painted: the box's top left pixel.
        EXPECT_EQ(view.grab().toImage().pixelColor(0, view.height() / 2), expected.border) << toDark;
    }
}

} // namespace
