#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QString>
#include <QTextCharFormat>
#include <QTextLayout>

#include <optional>

// Text with font and foreground colour over ranges (start and length in UTF-16 units, as
// QString counts them), in the form QTextLayout draws; a later range wins where two
// overlap.
class AttributedText
{
public:
    struct Range {
        qsizetype start = 0;
        qsizetype length = 0;
    };

    explicit AttributedText(QString text = {});

    const QString &text() const { return m_text; }
    const QList<QTextLayout::FormatRange> &formats() const { return m_formats; }
    // The font and colour in effect at the position.
    QTextCharFormat formatAt(qsizetype position) const;

    // Sets the font over the range when one is given, then the colour when one is given.
    void jx_updateWithFont(const std::optional<QFont> &font, const std::optional<QColor> &color, Range range);
    void jx_updateWithFont(const std::optional<QFont> &font, const std::optional<QColor> &color);
    // Over every match of the pattern, without regard to case. The pattern is a regular
    // expression (PCRE2, which differs from ICU in a few details such as \N and [[:word:]]):
    // callers escape text that comes from the user (QRegularExpression::escape). A pattern
    // that does not compile is logged and changes nothing.
    void jx_updateWithFont(
        const std::optional<QFont> &font, const std::optional<QColor> &color, const QString &pattern);

private:
    QString m_text;
    QList<QTextLayout::FormatRange> m_formats;
};

// The whole text in the font and colour; none for an empty text or a missing font or
// colour.
std::optional<AttributedText> jx_attributedStringWithString(
    const QString &text, const std::optional<QFont> &font, const std::optional<QColor> &color);
// The same as a value to change further; the plain text when the builder gives none.
AttributedText jx_mutableAttributedStringWithString(
    const QString &text, const std::optional<QFont> &font, const std::optional<QColor> &color);
