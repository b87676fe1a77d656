#include "base/graphics/AttributedText.h"
#include "tests/support/StdoutCapture.h"

#include <gtest/gtest.h>

namespace
{

const QColor Red(Qt::red);
const QColor Blue(Qt::blue);

QFont boldFont()
{
    QFont font;
    font.setPixelSize(20);
    font.setBold(true);
    return font;
}

// The colour at every position, or "-" where none is set: "RR--B".
QString colours(const AttributedText &text)
{
    QString marks;
    for (qsizetype position = 0; position < text.text().size(); ++position) {
        const QTextCharFormat format = text.formatAt(position);
        if (!format.hasProperty(QTextFormat::ForegroundBrush))
            marks += QLatin1Char('-');
        else
            marks += format.foreground().color() == Red ? QLatin1Char('R') : QLatin1Char('?');
    }
    return marks;
}

TEST(AttributedTextHelpers, TheBuilderWantsTextFontAndColour)
{
    const std::optional<AttributedText> built = jx_attributedStringWithString("abc", boldFont(), Red);
    ASSERT_TRUE(built);
    EXPECT_EQ(colours(*built), QStringLiteral("RRR"));
    EXPECT_EQ(built->formatAt(2).font().pixelSize(), 20);

    EXPECT_FALSE(jx_attributedStringWithString("", boldFont(), Red));
    EXPECT_FALSE(jx_attributedStringWithString("abc", std::nullopt, Red));
    EXPECT_FALSE(jx_attributedStringWithString("abc", boldFont(), std::nullopt));

    const AttributedText plain = jx_mutableAttributedStringWithString("abc", std::nullopt, Red);
    EXPECT_EQ(plain.text(), QStringLiteral("abc"));
    EXPECT_TRUE(plain.formats().isEmpty());
}

TEST(AttributedTextHelpers, UpdatesTouchOnlyTheirRange)
{
    AttributedText text("abcdef");
    text.jx_updateWithFont(std::nullopt, std::nullopt, AttributedText::Range { 0, 6 });
    EXPECT_TRUE(text.formats().isEmpty());

    text.jx_updateWithFont(boldFont(), Red, AttributedText::Range { 1, 2 });
    EXPECT_EQ(colours(text), QStringLiteral("-RR---"));
    EXPECT_TRUE(text.formatAt(2).font().bold());
    EXPECT_FALSE(text.formatAt(3).hasProperty(QTextFormat::FontWeight));

    text.jx_updateWithFont(std::nullopt, Blue);
    EXPECT_EQ(text.formatAt(1).foreground().color(), Blue);
    EXPECT_TRUE(text.formatAt(1).font().bold());
}

TEST(AttributedTextHelpers, PatternsMatchWithoutRegardToCaseAndABrokenOneIsLogged)
{
    const struct {
        const char *pattern;
        const char *colours;
        bool logged;
    } cases[] = {
        { "abc", "RRR-RRR", false },
        { "b+", "-R---R-", false },
        { "(", "-------", true },
        { "xyz", "-------", false },
    };
    for (const auto &c : cases) {
        AttributedText text("ABC abc");
        testsupport::StdoutCapture log;
        text.jx_updateWithFont(std::nullopt, Red, QString::fromLatin1(c.pattern));
        EXPECT_EQ(colours(text), QString::fromLatin1(c.colours)) << c.pattern;
        EXPECT_EQ(
            log.text().contains(QStringLiteral("jx_updateWithFont:color:pattern: 正则匹配错误\nerror:")), c.logged)
            << c.pattern << qPrintable(log.text());
    }
}

} // namespace
