/*
 * Sets up a text edit with fixed font, colour, insets and paragraph spacing, and keeps that
 * spacing when the content is replaced. Each document change runs keepHouseParagraphs, which
 * checks the first paragraph and, if it lacks the format, merges m_paragraph into the whole
 * document.
 */
#include "ui/kit/TextView.h"

#include "base/graphics/RgbaColor.h"
#include "ui/appearance/ExcuteLight.h"
#include "ui/kit/ViewBuilders.h"

#include <QMimeData>
#include <QScopedValueRollback>
#include <QTextBlock>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>

namespace
{

constexpr int FontPixels = 14;
constexpr qreal LineHeightPercent = 120;
constexpr qreal ParagraphSpacing = 5;
constexpr int HorizontalInset = 8;
constexpr int VerticalInset = 12;

void setTextColour(TextView *view, const QColor &colour)
{
    QPalette palette = view->palette();
    // A text edit draws its content in the Text role, not in the WindowText role that labels use.
    palette.setColor(QPalette::Text, colour);
    view->setPalette(palette);
}

} // namespace

TextView::TextView(QWidget *parent)
    : QTextEdit(parent)
{
    m_paragraph = jx_make<QTextBlockFormat>([](QTextBlockFormat &format) {
        format.setLineHeight(LineHeightPercent, QTextBlockFormat::ProportionalHeight);
        format.setBottomMargin(ParagraphSpacing);
    });
    QTextCursor cursor = textCursor();
    cursor.mergeBlockFormat(m_paragraph);
    setTextCursor(cursor);
    // Connected after the first merge, so m_paragraph is complete before the slot can run.
    connect(document(), &QTextDocument::contentsChanged, this, &TextView::keepHouseParagraphs);

    QFont font = this->font();
    font.setPixelSize(FontPixels);
    setFont(font);

    excuteLight<TextView>(
        this, [](TextView *view) { setTextColour(view, jx_colorWithHexString(QStringLiteral("#333333")).toQColor()); },
        [](TextView *view) { setTextColour(view, Qt::white); });

    setAlignment(Qt::AlignLeft);
    // With no margin of the document's own, the viewport margins alone make up the inset that
    // textContainerInset reports.
    document()->setDocumentMargin(0);
    setViewportMargins(HorizontalInset, VerticalInset, HorizontalInset, VerticalInset);
}

void TextView::keepHouseParagraphs()
{
    // Typed and pasted paragraphs take the format of the one they split, so only a new
    // document lacks it, from its first paragraph on.
    const QTextBlockFormat first = document()->firstBlock().blockFormat();
    const bool housed = first.lineHeight() == LineHeightPercent
        && first.lineHeightType() == QTextBlockFormat::ProportionalHeight && first.bottomMargin() == ParagraphSpacing;
    if (housed || m_keepingParagraphs)
        return;
    // Setting the format changes the document again.
    const QScopedValueRollback keeping(m_keepingParagraphs, true);
    QTextCursor whole(document());
    whole.select(QTextCursor::Document);
    // Merging overwrites just the properties set in m_paragraph; others, such as the alignment,
    // stay.
    whole.mergeBlockFormat(m_paragraph);
}

void TextView::insertFromMimeData(const QMimeData *source)
{
    // The base class is not called, so HTML and images are not inserted; rich content with a text
    // form arrives as that text.
    if (source && source->hasText())
        insertPlainText(source->text());
}
