/*
 * Checks how DataAddressReader turns a data address into the bytes of its file, or into nothing
 * when the address is refused. Each row of a table is read whole through decode and again
 * piecewise through a reader's read and file calls, and the results must agree. A second test
 * covers the length limit and the recognition of the scheme.
 */
#include "home/web/DataAddress.h"

#include <gtest/gtest.h>

#include <optional>

namespace
{

// An empty file and a refusal are different results: the row without a comma expects an optional
// that holds zero bytes, not an empty optional.
struct DataAddressCase {
    const char *what;
    QString address;
    std::optional<QByteArray> file; // nothing: refused
};

// As the web engine reads data addresses, within a cap of 12 bytes.
TEST(DataAddress, ReadAsTheWebEngineReadsItWithinTheCap)
{
    // The cap counts decoded bytes, not characters: twelve bytes pass although their Base64 form
    // has 16 digits, while five three-byte characters make 15 bytes and are refused.
    const qint64 cap = 12;
    // By the formula checked in the next test, a cap of 12 allows 5 + 1024 + 16 = 1045 characters.
    // This prefix alone has 2010, so its row is refused although its data is a single byte.
    const QString longMediaType = QStringLiteral("data:text/") + QString(2000, QLatin1Char('x'));
    const DataAddressCase cases[] = {
        { "Base64", QStringLiteral("data:application/octet-stream;base64,AAEC"), QByteArray("\x00\x01\x02", 3) },
        { "a space inside the flag: plain text", QStringLiteral("data:text/plain; base64 ,aGk="), QByteArray("aGk=") },
        { "a space after the flag", QStringLiteral("data:text/plain;base64 ,aGk="), QByteArray("hi") },
        { "Base64 flag in capitals", QStringLiteral("data:text/plain;BASE64,aGk="), QByteArray("hi") },
        { "percent escapes", QStringLiteral("data:text/plain,hello%20there"), QByteArray("hello there") },
        { "a lone percent sign stays", QStringLiteral("data:,100%"), QByteArray("100%") },
        { "percent-escaped Base64", QStringLiteral("data:;base64,aGk%3D"), QByteArray("hi") },
        { "text past a ? and a #", QStringLiteral("data:,a?b#c"), QByteArray("a?b#c") },
        { "characters as UTF-8", QStringLiteral("data:,\u00e9\u4e2d\U0001F600"),
            QByteArray("\xc3\xa9\xe4\xb8\xad\xf0\x9f\x98\x80") },
        { "a percent sign before no escape", QStringLiteral("data:,%4g%%41%"), QByteArray("%4g%A%") },
        { "Base64 with signs that are no digits", QStringLiteral("data:;base64,a G\nk=="), QByteArray("hi") },
        { "no comma: an empty file", QStringLiteral("data:text/plain"), QByteArray() },
        { "the scheme in capitals", QStringLiteral("DATA:,x"), QByteArray("x") },
        { "another scheme", QStringLiteral("https:,x"), std::nullopt },
        { "exactly the cap", QStringLiteral("data:,") + QString(12, QLatin1Char('a')), QByteArray(12, 'a') },
        { "exactly the cap as Base64",
            QStringLiteral("data:;base64,") + QString::fromLatin1(QByteArray(12, 'a').toBase64()),
            QByteArray(12, 'a') },
        { "one past the cap", QStringLiteral("data:,") + QString(13, QLatin1Char('a')), std::nullopt },
        { "one past the cap as Base64",
            QStringLiteral("data:;base64,") + QString::fromLatin1(QByteArray(13, 'a').toBase64()), std::nullopt },
        { "past the cap in escapes", QStringLiteral("data:,") + QStringLiteral("%41").repeated(13), std::nullopt },
        { "past the cap in three-byte characters", QStringLiteral("data:,") + QString(5, QChar(0x4e2d)), std::nullopt },
        { "an address longer than any file of the cap", longMediaType + QStringLiteral(",a"), std::nullopt },
    };
    for (const DataAddressCase &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(DataAddressReader::decode(c.address, cap), c.file);
        // Read in parts of every length, as a long offer arrives, it is the same.
        for (qsizetype length = 1; length < c.address.size(); ++length) {
            SCOPED_TRACE(length);
            // A reader carries its state from one read to the next, so each part length needs a
            // fresh one.
            DataAddressReader reader(cap);
            // The last part may be shorter, as mid stops at the end: DATA:,x in threes is read as
            // 3, 3 and 1 characters. Short parts also cut through the scheme, the flag, a percent
            // escape, a Base64 group and the surrogate pair of U+1F600, so the reader has to join
            // them again.
            for (qsizetype at = 0; at < c.address.size(); at += length)
                reader.read(QStringView(c.address).mid(at, length));
            EXPECT_EQ(reader.file(), c.file);
        }
    }
}

// An address longer than the Base64 form of the largest file, with room for its media type,
// is refused on its length alone.
TEST(DataAddress, AnAddressTooLongForTheCapIsRefusedOnItsLength)
{
    const qint64 cap = 1 << 20;
    // The division rounds up to whole groups of three bytes: for 1048576 bytes it gives 349526
    // groups, so 1398104 digits and a limit of 1399133 characters.
    EXPECT_EQ(DataAddressReader::longestFor(cap), 5 + 1024 + (cap + 2) / 3 * 4);
    const QString atTheLimit
        = QStringLiteral("data:;base64,") + QString::fromLatin1(QByteArray(int(cap), 'z').toBase64());
    // Guards the next check, which would otherwise fail for the address's length and not for its
    // decoding.
    ASSERT_LE(atTheLimit.size(), DataAddressReader::longestFor(cap));
    EXPECT_EQ(DataAddressReader::decode(atTheLimit, cap), QByteArray(int(cap), 'z'));
    // The address has 13 + 1398104 characters, so 1029 more bring it to 1399146, which is 13 past
    // the limit.
    EXPECT_EQ(DataAddressReader::decode(atTheLimit + QStringLiteral("A").repeated(1029), cap), std::nullopt);
    // The scheme counts in either case and without a comma after it, but only at the start of the
    // address.
    EXPECT_TRUE(DataAddressReader::isDataAddress(QStringLiteral("Data:x")));
    EXPECT_FALSE(DataAddressReader::isDataAddress(QStringLiteral("https://x/data:")));
}

} // namespace
