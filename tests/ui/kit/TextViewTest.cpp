/*
 * Pins down how TextView differs from a bare QTextEdit: pasted rich text loses its formatting, the
 * text colour follows a light or dark desktop, and paragraphs carry fixed spacing. The tests put a
 * FakeDesktopAppearance on the stack ahead of the view, so the view is built under the faked
 * appearance and destroyed before it. Results are read back from the palette, the font, the block
 * formats and the viewport geometry, not from drawn pixels.
 */
#include "ui/kit/TextView.h"
#include "tests/ui/kit/FakeDesktopAppearance.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTextBlock>

#include <gtest/gtest.h>

#include <functional>

namespace
{

// Text colour expected while the desktop is light; in the dark the tests expect plain white.
const QColor Light(0x33, 0x33, 0x33);

// Offers the same words as HTML and as plain text, so the pasting widget decides which to take.
// The clipboard takes ownership of the mime data, hence no delete.
void putRichTextOnTheClipboard()
{
    auto *mime = new QMimeData;
    mime->setHtml(QStringLiteral("<b><span style=\"color:#ff0000; font-size:40px\">Bold</span></b> red"));
    mime->setText(QStringLiteral("Bold red"));
    QApplication::clipboard()->setMimeData(mime);
}

TEST(TextView, PastingRichTextGivesItsCharactersInTheViewsOwnLook)
{
    FakeDesktopAppearance appearance;
    putRichTextOnTheClipboard();
    TextView view;
    view.paste();
    EXPECT_EQ(view.toPlainText(), QStringLiteral("Bold red"));
    QTextCursor cursor(view.document());
    // charFormat() describes the character before the cursor, here the "o" of "Bold", which the
    // markup made bold, red and 40 pixels high.
    cursor.setPosition(2);
    const QTextCharFormat format = cursor.charFormat();
    EXPECT_NE(format.fontWeight(), QFont::Bold);
    // The property has to be absent, not just hold another value: a colour or size set on the
    // characters would override the view's own look.
    EXPECT_FALSE(format.hasProperty(QTextFormat::ForegroundBrush));
    EXPECT_FALSE(format.hasProperty(QTextFormat::FontPixelSize));

    // A plain text edit would have taken the markup.
    QTextEdit plain;
    plain.paste();
    QTextCursor plainCursor(plain.document());
    plainCursor.setPosition(2);
    EXPECT_EQ(plainCursor.charFormat().fontWeight(), QFont::Bold);
}

TEST(TextView, TextTurnsWhiteInTheDarkAndBackOnAFlip)
{
    FakeDesktopAppearance appearance(true);
    TextView view;
    EXPECT_EQ(view.palette().color(QPalette::Text), QColor(Qt::white));
    // The view already exists when the appearance flips, so the new colour has to reach a live
    // palette.
    appearance.switchTo(false);
    EXPECT_EQ(view.palette().color(QPalette::Text), Light);
    appearance.switchTo(true);
    EXPECT_EQ(view.palette().color(QPalette::Text), QColor(Qt::white));
}

TEST(TextView, HasTheHouseFontParagraphsAndInset)
{
    FakeDesktopAppearance appearance;
    TextView view;
    EXPECT_EQ(view.palette().color(QPalette::Text), Light);
    EXPECT_EQ(view.font().pixelSize(), 14);
    // Even an empty document has one block, so the spacing can be read before there is text.
    const QTextBlockFormat paragraph = view.document()->firstBlock().blockFormat();
    EXPECT_EQ(paragraph.lineHeight(), 120);
    EXPECT_EQ(paragraph.lineHeightType(), int(QTextBlockFormat::ProportionalHeight));
    EXPECT_EQ(paragraph.bottomMargin(), 5);
    view.resize(300, 200);
    // The inset of 8 across and 12 down starts inside the frame, whose width depends on the style
    // and is therefore asked for.
    const int frame = view.frameWidth();
    EXPECT_EQ(view.viewport()->geometry().topLeft(), QPoint(frame + 8, frame + 12));
}

// Replacing the whole text (setting it, clearing it) starts a new document; its paragraphs
// keep the house spacing all the same.
TEST(TextView, ReplacedTextKeepsTheHouseParagraphs)
{
    FakeDesktopAppearance appearance;
    const std::function<void(TextView &)> replacements[] = {
        [](TextView &view) { view.setPlainText(QStringLiteral("one\ntwo\nthree")); },
        [](TextView &view) {
            view.setPlainText(QStringLiteral("old"));
            // Leaves one empty block; the lines inserted next take their format from it, so
            // spacing lost here would show in both.
            view.clear();
            view.insertPlainText(QStringLiteral("one\ntwo"));
        },
    };
    for (const auto &replace : replacements) {
        TextView view;
        replace(view);
        // Stops the loop below from passing on a first paragraph alone.
        ASSERT_GE(view.document()->blockCount(), 2);
        for (QTextBlock block = view.document()->firstBlock(); block.isValid(); block = block.next()) {
            const QTextBlockFormat paragraph = block.blockFormat();
            EXPECT_EQ(paragraph.lineHeight(), 120) << block.text().toStdString();
            EXPECT_EQ(paragraph.lineHeightType(), int(QTextBlockFormat::ProportionalHeight));
            EXPECT_EQ(paragraph.bottomMargin(), 5);
        }
    }
}

} // namespace
