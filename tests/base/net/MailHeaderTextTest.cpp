/*
 * Checks how header text is turned into MIME encoded words, by splitting the result and decoding
 * it again. Each case gives a text and the number of words expected, where zero means that ASCII
 * text passes through unchanged. Two cases sit just past the capacity of one word, where a split
 * could cut a character.
 */
#include "base/net/MailMessage.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <ostream>

namespace
{

struct HeaderTextCase {
    const char *name;
    QString text;
    int words; // 0: left as it is
};

void PrintTo(const HeaderTextCase &c, std::ostream *out)
{
    *out << c.name;
}

class MailHeaderText : public ::testing::TestWithParam<HeaderTextCase>
{
};

// The wrapper =?UTF-8?B?...?= takes 12 of the 75 characters. The 63 left hold 60 of Base64, which
// is 45 bytes: 15 three-byte characters or 11 four-byte ones.
INSTANTIATE_TEST_SUITE_P(MailHeaderText, MailHeaderText,
    ::testing::Values(HeaderTextCase { "Ascii", QStringLiteral("Feedback: it works"), 0 },
        HeaderTextCase { "Chinese", QStringLiteral("问题反馈"), 1 },
        // 16 three-byte characters are 48 bytes: one more than a word holds.
        HeaderTextCase { "LongChinese", QStringLiteral("问题反馈问题反馈问题反馈问题反馈"), 2 },
        // Four-byte characters (surrogate pairs in UTF-16) are never cut in half.
        HeaderTextCase { "Emoji", QString(12, QChar(0x20)).replace(QStringLiteral(" "), QStringLiteral("😀")), 2 }),
    [](const auto &info) { return std::string(info.param.name); });

TEST_P(MailHeaderText, EncodesNonAsciiInWordsOfAtMost75CharactersThatDecodeToTheText)
{
    const QByteArray encoded = encodedHeaderText(GetParam().text);
    if (GetParam().words == 0) {
        EXPECT_EQ(encoded, GetParam().text.toUtf8());
        return;
    }
    const QList<QByteArray> words = encoded.split(' ');
    EXPECT_EQ(words.size(), GetParam().words);
    const QRegularExpression form(QStringLiteral("^=\\?UTF-8\\?B\\?([A-Za-z0-9+/=]+)\\?=$"));
    QByteArray decoded;
    for (const QByteArray &word : words) {
        EXPECT_LE(word.size(), 75) << word.constData();
        const QRegularExpressionMatch match = form.match(QString::fromLatin1(word));
        ASSERT_TRUE(match.hasMatch()) << word.constData();
        const QByteArray bytes = QByteArray::fromBase64(match.captured(1).toLatin1());
        // A character cut in half would decode to U+FFFD and encode back to other bytes, so the
        // comparison would fail.
        EXPECT_TRUE(QString::fromUtf8(bytes).toUtf8() == bytes) << "each word is whole UTF-8";
        decoded += bytes;
    }
    EXPECT_EQ(QString::fromUtf8(decoded), GetParam().text);
}

} // namespace
