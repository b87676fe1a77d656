/*
 * Compares the HMAC, text digest and file digest functions with known results. Text is hashed as
 * UTF-8, and most of the functions stop at an embedded NUL, which the tests show by comparing with
 * the shortened text. Signatures come out as Base64, digests as lower-case hex.
 */
#include "base/util/Hashing.h"
#include "tests/support/TestEnvironment.h"

#include <QFile>

#include <gtest/gtest.h>

#include <unistd.h>

namespace
{

// fromUtf8 on a C string ends at the first NUL, so the character has to be inserted between two
// separate parts.
QString withNul(const char *before, const char *after)
{
    return QString::fromUtf8(before) + QChar(0) + QString::fromUtf8(after);
}

TEST(StringHelpers, HmacSha256MatchesRfc4231InBase64)
{
    // The expected values are in hex, as the RFC prints them, and are turned into Base64 for the
    // comparison.
    const struct {
        QString secret;
        QString content;
        const char *expectedHex;
    } cases[] = {
        // RFC 4231 test cases 1 and 2.
        { QString(20, QChar(0x0b)), QStringLiteral("Hi There"),
            "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7" },
        { QStringLiteral("Jefe"), QStringLiteral("what do ya want for nothing?"),
            "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843" },
    };
    for (const auto &c : cases) {
        const QString signature = hmacSHA256WithSecret(c.secret, c.content);
        EXPECT_EQ(signature, QString::fromLatin1(QByteArray::fromHex(c.expectedHex).toBase64()));
        // A digest of 32 bytes is ten groups of three and two bytes over: 44 characters ending in
        // a single "=".
        EXPECT_EQ(signature.size(), 44);
        EXPECT_TRUE(signature.endsWith(QLatin1Char('=')) && !signature.endsWith(QLatin1String("==")));
    }
}

TEST(StringHelpers, HmacSha256TakesUtf8ContentLongSecretsAndStopsAtNul)
{
    // 100 bytes are more than the 64-byte block of SHA-256, so HMAC hashes such a secret first.
    // The content takes two or three bytes per character in UTF-8.
    EXPECT_EQ(hmacSHA256WithSecret(QString(100, QLatin1Char('k')), QStringLiteral("é中文")),
        QStringLiteral("+Ay8pMCTEzLmTIUke7J+rPi5pkaIXfYHm+uHc9dF+i8="));
    EXPECT_EQ(hmacSHA256WithSecret({}, {}), QStringLiteral("thGwbvvJ2mh8B5CKuCGbbx8Xh4NOiPCCrqpJMJVRuc7="));
    // Both arguments are cut at the NUL, the secret as well as the content.
    EXPECT_EQ(hmacSHA256WithSecret(withNul("key", "ignored"), withNul("abc", "ignored")),
        hmacSHA256WithSecret(QStringLiteral("key"), QStringLiteral("abc")));
}

TEST(StringHelpers, DigestsAreLowerCaseHexOfUtf8)
{
    const struct {
        QString text;
        const char *md5;
        const char *sha256;
    } cases[] = {
        { QString(), "d41d8cd98f00b204e9800998ecf8427e",
            "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855" },
        { QStringLiteral("abc"), "900150983cd24fb0d6963f7d28e17f72",
            "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad" },
        { QStringLiteral("中文"), "a7bac2239fcdcb3a067903d8077c4a07",
            "72726d8818f693066ceb69afa364218b692e62ea92b385782363780f47529c21" },
    };
    for (const auto &c : cases) {
        EXPECT_EQ(rv_md5(c.text), QLatin1String(c.md5)) << qPrintable(c.text);
        EXPECT_EQ(get32BitMD5String(c.text), QLatin1String(c.md5)) << qPrintable(c.text);
        // The short form is the middle of the full one. For "abc" it drops 90015098 in front and
        // 28e17f72 behind and leaves 3cd24fb0d6963f7d.
        EXPECT_EQ(get16BitMD5String(c.text), QLatin1String(c.md5).mid(8, 16)) << qPrintable(c.text);
        EXPECT_EQ(sha256Value(c.text), QLatin1String(c.sha256)) << qPrintable(c.text);
    }
}

TEST(StringHelpers, OnlyTheFullMd5ReadsPastNul)
{
    const QString text = withNul("a", "b");
    EXPECT_EQ(rv_md5(text), QStringLiteral("0cc175b9c0f1b6a831c399e269772661")) << "MD5 of \"a\"";
    EXPECT_EQ(sha256Value(text), sha256Value(QStringLiteral("a")));
    // This one hashes all three bytes, so it differs from rv_md5 for such a text although the two
    // agree on the table above.
    EXPECT_EQ(get32BitMD5String(text), QStringLiteral("70350f6027bce3713f6b76473084309b")) << "MD5 of a, NUL, b";
}

TEST(StringHelpers, FileMd5IsEmptyOnlyWhenNothingIsThere)
{
    const QString folder = testsupport::makeTemporaryFolder(QStringLiteral("md5"));
    // The blank and the Chinese characters check that the path reaches the file system intact.
    const QString path = folder + QStringLiteral("/data 文件.bin");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("hello\nworld");
    file.close();

    EXPECT_EQ(getFileMD5StrFromPath(path), QStringLiteral("9195d0beb2a889e1be05ed6bb1954837"));
    EXPECT_EQ(getFileMD5StrFromPath(folder + QStringLiteral("/missing")), QString());
    // Something that exists but gives no bytes gets the MD5 of empty input; the empty string is
    // kept for a path where nothing is.
    EXPECT_EQ(getFileMD5StrFromPath(folder), QStringLiteral("d41d8cd98f00b204e9800998ecf8427e")) << "a folder";
    // Root can read a file whatever its permissions, so this case would not arise there.
    if (geteuid() != 0) {
        file.setPermissions(QFileDevice::WriteOwner);
        EXPECT_EQ(getFileMD5StrFromPath(path), QStringLiteral("d41d8cd98f00b204e9800998ecf8427e")) << "unreadable";
    }
}

} // namespace
