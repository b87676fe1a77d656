/*
 * Turns hex texts, integer components and random draws into RgbaColor values on a 0 to 1 scale,
 * and converts those to QColor. The two hex parsers part ways on bad text: the lenient one trims,
 * strips prefixes and reads digit pairs through leadingHexValue, while the strict one matches a
 * pattern first and then converts without further checks. Range is enforced in toQColor, not in
 * the constructors.
 */
#include "base/graphics/RgbaColor.h"

#include <QRandomGenerator>
#include <QRegularExpression>

namespace
{

constexpr double ComponentScale = 255.0;

int hexDigit(QChar character)
{
    const char16_t code = character.unicode();
    if (code >= u'0' && code <= u'9')
        return code - u'0';
    if (code >= u'A' && code <= u'F')
        return code - u'A' + 10;
    if (code >= u'a' && code <= u'f')
        return code - u'a' + 10;
    return -1;
}

// Reads hex digits from the start of the pair, after white space, as far as they go ("1G"
// is 1); a pair with no leading digit is 0.
int leadingHexValue(QStringView pair)
{
    int value = 0;
    for (const QChar character : pair.trimmed()) {
        const int digit = hexDigit(character);
        if (digit < 0)
            break;
        // "1F" gives 1 first, then 1 * 16 + 15 = 31.
        value = value * 16 + digit;
    }
    return value;
}

} // namespace

QColor RgbaColor::toQColor() const
{
    // Qt reads a colour component outside 0..1 as extended RGB and rejects such an alpha, so both
    // are clamped first.
    return QColor::fromRgbF(float(qBound(0.0, red, 1.0)), float(qBound(0.0, green, 1.0)), float(qBound(0.0, blue, 1.0)),
        float(qBound(0.0, alpha, 1.0)));
}

RgbaColor colorWithHexString(const QString &text, double alpha)
{
    QString digits = text.trimmed().toUpper();
    if (digits.size() < 6)
        return RgbaColor::clear();
    // The text is upper case by now, so this also takes a "0x" prefix. The "#" is looked for
    // afterwards, so "0x#FF8000" loses both.
    if (digits.startsWith(QLatin1String("0X")))
        digits.remove(0, 2);
    if (digits.startsWith(QLatin1Char('#')))
        digits.remove(0, 1);
    if (digits.size() != 6)
        return RgbaColor::clear();
    const QStringView view(digits);
    // "FF8000" gives 255 / 255 = 1, 128 / 255 = about 0.502, and 0.
    return { leadingHexValue(view.mid(0, 2)) / ComponentScale, leadingHexValue(view.mid(2, 2)) / ComponentScale,
        leadingHexValue(view.mid(4, 2)) / ComponentScale, alpha };
}

RgbaColor jx_colorWithHexString(const QString &text, double alpha)
{
    // The whole text, as a predicate match takes it: "$" alone would let a final line break in.
    static const QRegularExpression strictForm(QRegularExpression::anchoredPattern(QStringLiteral("#[0-9a-fA-F]{6}")));
    if (!strictForm.match(text).hasMatch())
        return RgbaColor::white();
    const QStringView view(text);
    return { view.mid(1, 2).toInt(nullptr, 16) / ComponentScale, view.mid(3, 2).toInt(nullptr, 16) / ComponentScale,
        view.mid(5, 2).toInt(nullptr, 16) / ComponentScale, alpha };
}

RgbaColor jx_randomColor()
{
    // The remainder is 0 to 39, so the sum is 61 to 100.
    auto lightComponent = [] { return (61 + QRandomGenerator::global()->generate() % 40) / 100.0; };
    const double red = lightComponent();
    const double green = lightComponent();
    const double blue = lightComponent();
    return { red, green, blue, 1 };
}

RgbaColor jx_colorWithIntR(qint32 red, qint32 green, qint32 blue, double alpha)
{
    return { red / ComponentScale, green / ComponentScale, blue / ComponentScale, alpha };
}
