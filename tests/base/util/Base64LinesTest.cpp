/*
 * Checks that Base64Lines::encode yields ordinary Base64 cut into lines of 64 characters, joined
 * by CR LF.
 */
#include "base/util/Base64Lines.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace
{

TEST(Base64Lines, BreaksAfterEvery64CharactersButNotAfterTheLastLine)
{
    EXPECT_EQ(Base64Lines::encode({}), QString());
    EXPECT_EQ(Base64Lines::encode("abc"), QStringLiteral("YWJj"));

    const QByteArray oneLine(48, 'x'); // exactly 64 characters of Base64
    EXPECT_EQ(Base64Lines::encode(oneLine), QString::fromLatin1(oneLine.toBase64()));

    // 150 bytes become 200 characters: three lines of 64 and a rest of 8. Joining them again must
    // decode to the same bytes.
    const QByteArray data(150, '\xfe');
    const QString text = Base64Lines::encode(data);
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0].size(), 64);
    EXPECT_EQ(lines[1].size(), 64);
    EXPECT_EQ(lines[2].size(), 64);
    EXPECT_EQ(lines[3].size(), 8);
    EXPECT_EQ(QByteArray::fromBase64(lines.join(QString()).toLatin1()), data);
}

} // namespace
