/*
 * Builds formatted text by appending format ranges and never editing earlier ones. The whole-text
 * and pattern overloads both end in the range overload, the one place where formats are added, and
 * formatAt() resolves overlaps by merging in order of addition.
 */
#include "base/graphics/AttributedText.h"

#include "base/util/AppLog.h"

#include <QRegularExpression>

AttributedText::AttributedText(QString text)
    : m_text(std::move(text))
{
}

QTextCharFormat AttributedText::formatAt(qsizetype position) const
{
    QTextCharFormat merged;
    for (const QTextLayout::FormatRange &range : m_formats) {
        // The end is exclusive: start 2 with length 3 covers positions 2, 3 and 4.
        if (position >= range.start && position < range.start + range.length)
            merged.merge(range.format);
    }
    return merged;
}

void AttributedText::jx_updateWithFont(
    const std::optional<QFont> &font, const std::optional<QColor> &color, Range range)
{
    // Font and colour go in as separate entries, so a later colour over the same range leaves an
    // earlier font in effect.
    if (font) {
        QTextCharFormat format;
        format.setFont(*font);
        m_formats.append({ int(range.start), int(range.length), format });
    }
    if (color) {
        QTextCharFormat format;
        format.setForeground(*color);
        m_formats.append({ int(range.start), int(range.length), format });
    }
}

void AttributedText::jx_updateWithFont(const std::optional<QFont> &font, const std::optional<QColor> &color)
{
    jx_updateWithFont(font, color, Range { 0, m_text.size() });
}

void AttributedText::jx_updateWithFont(
    const std::optional<QFont> &font, const std::optional<QColor> &color, const QString &pattern)
{
    const QRegularExpression expression(pattern, QRegularExpression::CaseInsensitiveOption);
    if (!expression.isValid()) {
        AppLog("jx_updateWithFont:color:pattern: 正则匹配错误\nerror:%s", qPrintable(expression.errorString()));
        return;
    }
    QRegularExpressionMatchIterator matches = expression.globalMatch(m_text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        // An empty match adds a range of length 0, which covers no position.
        jx_updateWithFont(font, color, Range { match.capturedStart(), match.capturedLength() });
    }
}

std::optional<AttributedText> jx_attributedStringWithString(
    const QString &text, const std::optional<QFont> &font, const std::optional<QColor> &color)
{
    // All three are required here, whereas the update methods accept a font or a colour alone.
    if (text.isEmpty() || !font || !color)
        return std::nullopt;
    AttributedText attributed(text);
    attributed.jx_updateWithFont(font, color);
    return attributed;
}

AttributedText jx_mutableAttributedStringWithString(
    const QString &text, const std::optional<QFont> &font, const std::optional<QColor> &color)
{
    // The fallback carries no formats, so a font given without a colour is not applied.
    return jx_attributedStringWithString(text, font, color).value_or(AttributedText(text));
}
