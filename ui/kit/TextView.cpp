#include "ui/kit/TextView.h"

#include "base/graphics/RgbaColor.h"
#include "ui/appearance/ExcuteLight.h"
#include "ui/kit/ViewBuilders.h"

#include <QMimeData>
#include <QTextBlockFormat>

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
    palette.setColor(QPalette::Text, colour);
    view->setPalette(palette);
}

} // namespace

TextView::TextView(QWidget *parent)
    : QTextEdit(parent)
{
    const auto paragraph = jx_make<QTextBlockFormat>([](QTextBlockFormat &format) {
        format.setLineHeight(LineHeightPercent, QTextBlockFormat::ProportionalHeight);
        format.setBottomMargin(ParagraphSpacing);
    });
    QTextCursor cursor = textCursor();
    cursor.mergeBlockFormat(paragraph);
    setTextCursor(cursor);

    QFont font = this->font();
    font.setPixelSize(FontPixels);
    setFont(font);

    excuteLight<TextView>(
        this, [](TextView *view) { setTextColour(view, jx_colorWithHexString(QStringLiteral("#333333")).toQColor()); },
        [](TextView *view) { setTextColour(view, Qt::white); });

    setAlignment(Qt::AlignLeft);
    document()->setDocumentMargin(0);
    setViewportMargins(HorizontalInset, VerticalInset, HorizontalInset, VerticalInset);
}

void TextView::insertFromMimeData(const QMimeData *source)
{
    if (source && source->hasText())
        insertPlainText(source->text());
}
