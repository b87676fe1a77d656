#include "base/graphics/RgbaColor.h"

#include <QString>

#include <gtest/gtest.h>

#include <cmath>

#include <ostream>

void PrintTo(const RgbaColor &colour, std::ostream *out)
{
    *out << "(" << colour.red << ", " << colour.green << ", " << colour.blue << ", " << colour.alpha << ")";
}

namespace
{

const RgbaColor Red { 1, 0, 0, 1 };

struct HexCase {
    const char *text;
    RgbaColor colour;
};

TEST(HexColor, LenientDialectTrimsAndDropsPrefixesButWantsSixDigits)
{
    const HexCase cases[] = {
        { "FF0000", Red },
        { "#ff0000", Red },
        { "0xFF0000", Red },
        { "0X#ff0000", Red },
        { " 0x#ff0000\n", Red },
        { "\t#FF0000 ", Red },
        { "#1234aB", { 0x12 / 255.0, 0x34 / 255.0, 0xAB / 255.0, 1 } },
        // A pair is read as far as its hex digits go; with none it is 0.
        { "1G2233", { 1 / 255.0, 0x22 / 255.0, 0x33 / 255.0, 1 } },
        { "GG2233", { 0, 0x22 / 255.0, 0x33 / 255.0, 1 } },
        { "", RgbaColor::clear() },
        { "#FF00", RgbaColor::clear() },
        { "#FFF", RgbaColor::clear() },
        { "#FF0000FF", RgbaColor::clear() },
        { "0xFF00", RgbaColor::clear() },
        { "##FF0000", RgbaColor::clear() },
    };
    for (const HexCase &c : cases)
        EXPECT_EQ(colorWithHexString(QString::fromLatin1(c.text)), c.colour) << c.text;
    EXPECT_EQ(colorWithHexString(QStringLiteral("FF0000"), 0.5), (RgbaColor { 1, 0, 0, 0.5 }));
}

TEST(HexColor, StrictDialectTakesOnlyHashAndSixDigitsAndGivesWhiteOtherwise)
{
    const HexCase cases[] = {
        { "#ff0000", Red },
        { "#FF0000", Red },
        { "#333333", { 0x33 / 255.0, 0x33 / 255.0, 0x33 / 255.0, 1 } },
        { "", RgbaColor::white() },
        { "FF0000", RgbaColor::white() },
        { " #FF0000", RgbaColor::white() },
        { "#FF0000\n", RgbaColor::white() },
        { "0xFF0000", RgbaColor::white() },
        { "#FF000", RgbaColor::white() },
        { "#GG0000", RgbaColor::white() },
    };
    for (const HexCase &c : cases)
        EXPECT_EQ(jx_colorWithHexString(QString::fromLatin1(c.text)), c.colour) << c.text;
    EXPECT_EQ(jx_colorWithHexString(QString()), RgbaColor::white());
    EXPECT_EQ(jx_colorWithHexString(QStringLiteral("#ff0000"), 0.25), (RgbaColor { 1, 0, 0, 0.25 }));
}

TEST(HexColor, IntegerComponentsAreKeptOutsideTheRange)
{
    EXPECT_EQ(jx_colorWithIntR(255, 128, 0), (RgbaColor { 1, 128 / 255.0, 0, 1 }));
    EXPECT_EQ(jx_colorWithIntR(510, -255, 0, 0.5), (RgbaColor { 2, -1, 0, 0.5 }));
    // A view gets the clamped colour.
    EXPECT_EQ(jx_colorWithIntR(510, -255, 0).toQColor(), QColor(255, 0, 0));
}

TEST(HexColor, RandomColoursAreLightInHundredths)
{
    for (int i = 0; i < 200; ++i) {
        const RgbaColor colour = jx_randomColor();
        for (const double component : { colour.red, colour.green, colour.blue }) {
            EXPECT_GE(component, 0.61);
            EXPECT_LE(component, 1.0);
            EXPECT_DOUBLE_EQ(component * 100, std::round(component * 100));
        }
        EXPECT_EQ(colour.alpha, 1);
    }
}

} // namespace
