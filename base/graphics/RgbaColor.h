#pragma once

#include <QColor>
#include <QString>

// A colour as the hex and integer constructors make it: components are kept as given, also
// outside 0..1 (an integer 510 gives 2), so callers see what they asked for; QColor clamps
// only when a view takes the colour.
struct RgbaColor {
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 0;

    static RgbaColor clear() { return {}; }
    static RgbaColor white() { return { 1, 1, 1, 1 }; }

    QColor toQColor() const;
    bool operator==(const RgbaColor &) const = default;
};

// The lenient dialect: white space around, "0x" and "#" prefixes, upper or lower case;
// the clear colour for text that does not hold six digits.
RgbaColor colorWithHexString(const QString &text, double alpha = 1);
// The strict dialect: exactly "#" and six hex digits, otherwise white.
RgbaColor jx_colorWithHexString(const QString &text, double alpha = 1);
// A random light colour: every component from 0.61 to 1.00.
RgbaColor jx_randomColor();
// Components over 255, with no range check.
RgbaColor jx_colorWithIntR(qint32 red, qint32 green, qint32 blue, double alpha = 1);
