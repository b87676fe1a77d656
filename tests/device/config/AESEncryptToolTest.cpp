/*
 * Compares the AES helpers with reference results from opensslEnc, in both directions, and so
 * fixes which key size, mode, IV and padding each form uses. Keys are random on each run, so the
 * expected values are computed and not written down. Some forms take the key from the settings,
 * where the fixture places one before the test body runs. A failed operation shows as an empty
 * optional, which the last two tests cover.
 */
#include "device/config/AESEncryptTool.h"
#include "tests/device/config/OpensslEnc.h"
#include "tests/device/config/ScopedOpenSslCipher.h"
#include "tests/support/ScopedSettings.h"
#include "tests/support/StdoutCapture.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <functional>

namespace
{

using testsupport::opensslEnc;

// Fills up with zero bytes to the given length, which must not be below the present size. A
// 20-byte key brought to 32 gets 12 zeros; bytes already of that length stay as they are.
QByteArray zeroPadded(QByteArray bytes, qsizetype length)
{
    bytes.append(QByteArray(length - bytes.size(), '\0'));
    return bytes;
}

QString base64(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toBase64());
}

// Keeps a failure as nullopt, so it cannot compare equal to a reference text.
std::optional<QString> base64(const std::optional<QByteArray> &bytes)
{
    return bytes ? std::optional<QString>(base64(*bytes)) : std::nullopt;
}

class AesForms : public ::testing::Test
{
protected:
    ScopedOpenSslCipher m_cipher;
    // 24 characters are a whole AES-192 key as they stand, while the AES-256 form fills them with
    // eight zeros to 32. Declared above m_settings, whose initializer reads it.
    const QString m_builtInKey = testsupport::randomSecret(24);
    testsupport::ScopedSettings m_settings { { { QStringLiteral("partners/aesKey"), m_builtInKey } } };
};

TEST_F(AesForms, EncryptLikeOpensslEnc)
{
    // The dash takes three bytes in UTF-8, so these 70 characters become 72 bytes and end inside a
    // block.
    const QString text = QStringLiteral("channel_id=0l&device_id=SN-30&model=30 – a text of more than one block");
    const QByteArray plain = text.toUtf8();
    // With 20 characters the key is too long for AES-128 and too short for AES-256, so the cases
    // show both the cut to 16 and the filling to 32.
    const QString key = testsupport::randomSecret(20);
    const QByteArray key16 = key.toUtf8().left(16);
    const QByteArray builtIn = m_builtInKey.toUtf8();
    const QByteArray noIv;
    const QByteArray zeroIv(16, '\0');

    // The reference is computed while the list is built, but our side is a function run in the
    // loop, so that its failures carry the name of the case.
    struct Case {
        const char *name;
        std::function<std::optional<QString>()> ours;
        QString reference;
    };
    const QList<Case> cases {
        { "AES192Encrypt", [&] { return AESEncryptTool::AES192Encrypt(text); },
            base64(opensslEnc("-aes-192-ecb", builtIn, noIv, plain)) },
        { "AES256Encrypt:Key:", [&] { return AESEncryptTool::AES256Encrypt(text, key); },
            base64(opensslEnc("-aes-256-cbc", zeroPadded(key.toUtf8(), 32), key16, plain)) },
        { "AES256EncryptWithKey:andData:", [&] { return base64(AESEncryptTool::AES256EncryptWithKey(key, plain)); },
            base64(opensslEnc("-aes-128-ecb", key16, noIv, plain)) },
        { "Aes128CCCryptWithOptration:Data:Key:",
            [&] { return base64(AESEncryptTool::Aes128CCCryptWithOptration(AESEncryptTool::Encrypt, plain, key)); },
            base64(opensslEnc("-aes-128-cbc", key16, key16, zeroPadded(plain, 80), { "-nopad" })) },
        { "Aes128CCCryptWithOptration:Data:Key: on whole blocks",
            [&] {
                // Zero padding adds a block even when none is needed: 32 bytes become 48, just as
                // the 72 bytes of the case before become 80.
                return base64(AESEncryptTool::Aes128CCCryptWithOptration(AESEncryptTool::Encrypt, plain.left(32), key));
            },
            base64(opensslEnc("-aes-128-cbc", key16, key16, zeroPadded(plain.left(32), 48), { "-nopad" })) },
        { "CCCryptWithOptration:Data:", [&] { return AESEncryptTool::encryptAES(text); },
            base64(opensslEnc("-aes-256-cbc", zeroPadded(builtIn, 32), zeroIv, plain)) },
        { "AESOperation:key:data: short key",
            [&] { return base64(AESEncryptTool::AESOperation(AESEncryptTool::Encrypt, key16, plain)); },
            base64(opensslEnc("-aes-192-ecb", zeroPadded(key16, 24), noIv, plain)) },
        { "AESOperation:key:data: 32-byte key",
            [&] {
                // 24 and 8 bytes make a 32-byte key, for which AESOperation uses AES-256. The
                // 16-byte key of the case before is filled to 24 and gives AES-192.
                return base64(AESEncryptTool::AESOperation(AESEncryptTool::Encrypt, builtIn + key16.left(8), plain));
            },
            base64(opensslEnc("-aes-256-ecb", builtIn + key16.left(8), noIv, plain)) },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.ours(), c.reference);
    }
}

TEST_F(AesForms, DecryptWhatOpensslEncrypted)
{
    const QString text = QStringLiteral("decrypted text, ü");
    const QByteArray plain = text.toUtf8();
    // 32 characters fill an AES-256 key without padding, and the shorter forms below cut what they
    // need from its start.
    const QString key = testsupport::randomSecret(32);
    const QByteArray zeroIv(16, '\0');

    EXPECT_EQ(AESEncryptTool::AES256Decrypt(
                  base64(opensslEnc("-aes-256-cbc", key.toUtf8(), key.toUtf8().left(16), plain)), key),
        text);
    // The built-in form uses an IV of zeros, unlike the one above, which takes the first 16 bytes
    // of the key.
    EXPECT_EQ(AESEncryptTool::decryptAES(
                  base64(opensslEnc("-aes-256-cbc", zeroPadded(m_builtInKey.toUtf8(), 32), zeroIv, plain))),
        text);
    EXPECT_EQ(AESEncryptTool::AES192DecryptWithKey(
                  key.toUtf8(), opensslEnc("-aes-192-cbc", key.toUtf8().left(24), zeroIv, plain)),
        plain)
        << "the key is cut to 24 bytes";
    const QByteArray sixteen = key.toUtf8().left(16);
    // The text has 17 characters but 18 bytes, so 14 zero bytes fill it to 32. They come back as
    // 14 null characters, which is why the count uses the byte size.
    EXPECT_EQ(AESEncryptTool::AES128Decrypt(
                  base64(opensslEnc("-aes-128-cbc", sixteen, sixteen, zeroPadded(plain, 32), { "-nopad" })), key),
        text + QString(32 - plain.size(), QChar(0)))
        << "zero padding stays";
    EXPECT_EQ(AESEncryptTool::AESOperation(
                  AESEncryptTool::Decrypt, sixteen, opensslEnc("-aes-192-ecb", zeroPadded(sixteen, 24), {}, plain)),
        plain);
}

TEST_F(AesForms, RoundTripsAndEmptyTexts)
{
    const QString key = testsupport::randomSecret(16);
    const QString text = QStringLiteral("round trip");
    // value() throws if the encryption failed, so a failure cannot slip through as an empty text.
    EXPECT_EQ(AESEncryptTool::AES256Decrypt(AESEncryptTool::AES256Encrypt(text, key).value(), key), text);
    EXPECT_EQ(AESEncryptTool::decryptAES(AESEncryptTool::encryptAES(text).value()), text);
    // An empty text gives an empty text and not nullopt, though a padded cipher would make a whole
    // block of it.
    EXPECT_EQ(AESEncryptTool::AES256Encrypt(QString(), key), QStringLiteral(""));
    EXPECT_EQ(AESEncryptTool::AES256Decrypt(QString(), key), QStringLiteral(""));
    EXPECT_EQ(AESEncryptTool::AES128Encrypt(QString(), key), QStringLiteral(""));
    EXPECT_EQ(AESEncryptTool::AES128Decrypt(QString(), key), QStringLiteral(""));
    // The line feed in front and the asterisk behind are outside the base64 alphabet.
    const QString base64WithNoise = QStringLiteral("\n") + AESEncryptTool::AES256Encrypt(text, key).value() + "*";
    EXPECT_EQ(AESEncryptTool::AES256Decrypt(base64WithNoise, key), text) << "other characters are skipped";
}

TEST_F(AesForms, AES128EncryptBreaksItsBase64LinesAndLogsOnlyCipherBytes)
{
    const QString key = testsupport::randomSecret(16);
    const QString text(100, QLatin1Char('x'));
    // Has to be in place before the call, so that whatever the method prints is caught.
    testsupport::StdoutCapture output;
    const std::optional<QString> encrypted = AESEncryptTool::AES128Encrypt(text, key);
    const QByteArray cipher = opensslEnc("-aes-128-ecb", key.toUtf8(), {}, text.toUtf8());
    // Padding brings 100 bytes to 112, seven blocks. Base64 turns them into 38 groups of four, 152
    // characters, which break into lines of 64, 64 and 24 with no line end after the last.
    ASSERT_EQ(cipher.size(), 112);
    const QString oneLine = base64(cipher);
    ASSERT_EQ(oneLine.size(), 152);
    EXPECT_EQ(encrypted,
        oneLine.left(64) + QStringLiteral("\r\n") + oneLine.mid(64, 64) + QStringLiteral("\r\n") + oneLine.mid(128));
    EXPECT_TRUE(output.text().contains(QStringLiteral("str == "))) << qPrintable(output.text());
    EXPECT_FALSE(output.text().contains(key));
    EXPECT_FALSE(output.text().contains(text));
}

TEST_F(AesForms, AnswerNothingWhenTheCipherFails)
{
    // One character short of the 16 that the CBC form needs.
    const QString shortKey = testsupport::randomSecret(15);
    // Sixteen bytes are one whole block, so the length alone is no reason to refuse them.
    const QByteArray notPadded = QByteArray(16, 'a');
    const QString key = testsupport::randomSecret(16);
    struct Case {
        const char *name;
        // True when the method gave no value, which is the expected outcome in each case.
        std::function<bool()> failed;
    };
    const QList<Case> cases {
        { "CBC key under 16 characters",
            [&] { return !AESEncryptTool::CCCryptWithOptration(AESEncryptTool::Encrypt, QByteArray("x"), shortKey); } },
        { "bad padding", [&] { return !AESEncryptTool::AES256Decrypt(base64(notPadded), key); } },
        { "no whole block without padding",
            [&] {
                // Five bytes hold no complete block, and this form does not make one up when
                // decrypting.
                return !AESEncryptTool::Aes128CCCryptWithOptration(AESEncryptTool::Decrypt, QByteArray("short"), key);
            } },
        { "unknown operation", [&] { return !AESEncryptTool::CCCryptWithOptration(2, notPadded, key); } },
        { "AESOperation with a 28-byte key",
            [&] {
                // 28 lies between the key sizes of 24 and 32 bytes. A 16-byte key is filled up,
                // but this one is refused.
                return !AESEncryptTool::AESOperation(AESEncryptTool::Encrypt, QByteArray(28, 'k'), QByteArray("x"));
            } },
        { "not UTF-8 after decrypting",
            [&] {
                // Encryption takes raw bytes, so these two, which are not valid UTF-8, go through.
                // Decrypting succeeds as well, and only the step from bytes to text fails.
                const QByteArray cipher
                    = AESEncryptTool::CCCryptWithOptration(AESEncryptTool::Encrypt, QByteArray("\xff\xfe"), key)
                          .value();
                return !AESEncryptTool::AES256Decrypt(base64(cipher), key);
            } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(c.failed());
    }
}

TEST(AesFormsWithoutKey, BuiltInKeyMethodsAnswerNothingAndNameTheSetting)
{
    // This test stands outside the fixture, which would put a built-in key into the settings, so
    // it sets up the cipher itself.
    ScopedOpenSslCipher cipher;
    testsupport::ScopedSettings noKey({ { QStringLiteral("partners/aesKey"), QString() } });
    testsupport::StdoutCapture output;
    EXPECT_EQ(AESEncryptTool::AES192Encrypt(QStringLiteral("x")), std::nullopt);
    EXPECT_EQ(AESEncryptTool::encryptAES(QStringLiteral("x")), std::nullopt);
    // The log has to name the setting, so that a reader can tell which value is needed.
    EXPECT_TRUE(output.text().contains(QStringLiteral("partners/aesKey"))) << qPrintable(output.text());

    // Laid over the settings above and removed before them. A built-in key of 25 characters is
    // refused, whereas AES192DecryptWithKey cuts a longer key to 24 bytes.
    testsupport::ScopedSettings longKey({ { QStringLiteral("partners/aesKey"), testsupport::randomSecret(25) } });
    EXPECT_EQ(AESEncryptTool::AES192Encrypt(QStringLiteral("x")), std::nullopt) << "no 24-byte key";
}

} // namespace
