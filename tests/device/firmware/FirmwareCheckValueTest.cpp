/*
 * Pins the check value, the text and byte conversions and the finished frames of a firmware update
 * to literal results. The groups build on each other: frames carry addresses, sizes and the check
 * value with the low byte first, which is what the conversions supply. Several expectations record
 * how odd input is cut or refused, so a tidier conversion that changes them would change what
 * callers get.
 */
#include "device/firmware/OTAManagerTest.h"
#include "device/firmware/YSKBinFileCheck.h"
#include "device/firmware/YSKConvert.h"

#include <gtest/gtest.h>

namespace
{

// Since 13 is odd, the 256 bytes all differ: 5, 18, 31 and so on, wrapping at 256. A calculation
// that took in part of this head would not give the values expected below.
QByteArray anyHead()
{
    QByteArray head(256, '\0');
    for (int at = 0; at < head.size(); ++at)
        head[at] = char(at * 13 + 5);
    return head;
}

TEST(FirmwareCheckValue, KnownAnswersOfTheDevicesStep)
{
    // An image of 256 bytes or fewer has nothing left to check and gives 0.
    const struct {
        const char *name;
        QByteArray image;
        quint32 value;
    } cases[] = {
        { "256 bytes and the digits 1 to 9", anyHead() + "123456789", 0x6A8517BD },
        { "256 bytes and abc", anyHead() + "abc", 0x137D989B },
        { "exactly 256 bytes", anyHead(), 0 },
        { "empty", {}, 0 },
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(YSKBinFileCheck::crc32ForBinFile(test.image), test.value);
    }
}

TEST(FirmwareCheckValue, TheFirst256BytesChangeNothing)
{
    const QByteArray tail = QByteArray("firmware body ").repeated(40);
    const quint32 expected = YSKBinFileCheck::crc32ForBinFile(QByteArray(256, '\0') + tail);
    // Each head byte is changed alone, so a failure names the very byte that was counted.
    for (int at = 0; at < 256; ++at) {
        QByteArray image = QByteArray(256, '\0') + tail;
        image[at] = char(0xFF);
        ASSERT_EQ(YSKBinFileCheck::crc32ForBinFile(image), expected) << "byte " << at;
    }
    QByteArray changedTail = QByteArray(256, '\0') + tail;
    // Flips one bit of the first byte after the head, which shows that the skipped part ends at
    // 256 and not later.
    changedTail[256] = char(changedTail[256] ^ 1);
    EXPECT_NE(YSKBinFileCheck::crc32ForBinFile(changedTail), expected);
}

TEST(FirmwareConversions, ByteOrderReversalTakesOnlyDigitPairsAndReversesBack)
{
    // An absent value means the text is refused, whereas "0x" is accepted and gives an empty text.
    const struct {
        const char *text;
        std::optional<QString> reversed;
    } cases[] = {
        { "0x0400", QStringLiteral("0004") },
        { "0X003D", QStringLiteral("3D00") },
        { "0x", QString() },
        { "0x040", std::nullopt },
        { "0x04zz", std::nullopt },
        // Reversed, "x1" and "a0" would spell "a0x1", whose "0x" a second reversal drops.
        { "x1a0", std::nullopt },
        { "0 04", std::nullopt },
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(test.text);
        const std::optional<QString> reversed = YSKConvert::convertHexEndianToEndian(QLatin1String(test.text));
        EXPECT_EQ(reversed, test.reversed);
        if (reversed) {
            // Reversing twice must give the input without its prefix: "0x0400" becomes "0004",
            // then "0400".
            EXPECT_EQ(YSKConvert::convertHexEndianToEndian(*reversed),
                QString::fromLatin1(test.text).remove(QLatin1String("0x")).remove(QLatin1String("0X")));
        }
    }
}

TEST(FirmwareConversions, TextsTheFramesAreBuiltFrom)
{
    EXPECT_EQ(YSKConvert::convertHexEndianToEndian(QStringLiteral("0x0400")), QStringLiteral("0004"));
    EXPECT_EQ(YSKConvert::convertHexEndianToEndian(QStringLiteral("0x003d")), QStringLiteral("3d00"));
    EXPECT_EQ(YSKConvert::convertHexEndianToEndian(QStringLiteral("00000167")), QStringLiteral("67010000"));
    // Leading zeros are lost in this conversion, so an address has to be padded back to eight
    // digits, as the next expectation does.
    EXPECT_EQ(YSKConvert::noPrexHexStrFromDecimal(0x08001000), QStringLiteral("8001000"));
    EXPECT_EQ(YSKConvert::addString(QStringLiteral("0"), 8, QStringLiteral("8001000")), QStringLiteral("08001000"));
    // The number is a minimum width: a longer text is left uncut.
    EXPECT_EQ(YSKConvert::addString(QStringLiteral("0"), 2, QStringLiteral("8001000")), QStringLiteral("8001000"));
    EXPECT_EQ(YSKConvert::noPrexHexStrFromData(QByteArray::fromHex("00ab")), QStringLiteral("00ab"));
    EXPECT_EQ(YSKConvert::noPrexHexStrFromData({}), QString());
    EXPECT_EQ(YSKConvert::prexHexStrFromData(QByteArray::fromHex("51525251")), QStringLiteral("0x51525251"));

    // Short values are padded to two digits, but not to an even count: 359 gives "167". The last
    // value shows that the text stops at nine digits.
    const struct {
        quint64 value;
        const char *text;
    } decimals[] = { { 0, "00" }, { 5, "05" }, { 55, "37" }, { 359, "167" }, { 0xFFFFFFFFFFull, "FFFFFFFFF" } };
    for (const auto &decimal : decimals)
        EXPECT_EQ(YSKConvert::noPrexHexStrFromDecimal(decimal.value), QLatin1String(decimal.text)) << decimal.value;
}

TEST(FirmwareConversions, BytesAndNumbers)
{
    // The prefix may be left out, as in "0004", yet the two characters "37" alone are refused.
    const struct {
        const char *text;
        std::optional<QByteArray> bytes;
    } prefixed[] = {
        { "0x01", QByteArray::fromHex("01") },
        { "0004", QByteArray::fromHex("0004") },
        { "0X0a0B", QByteArray::fromHex("0a0b") },
        { "0x", std::nullopt },
        { "37", std::nullopt },
        { "", std::nullopt },
        { "0x012", std::nullopt }, // odd digit count
        { "0x0g", std::nullopt },
    };
    for (const auto &test : prefixed)
        EXPECT_EQ(YSKConvert::prexHexStrToData(QLatin1String(test.text)), test.bytes) << test.text;

    // Blanks are skipped and a last digit without a partner is dropped.
    EXPECT_EQ(YSKConvert::noPrexHexStrToData(QStringLiteral("01 02 0")), QByteArray::fromHex("0102"));
    // Each pair is read up to its first character that is not a digit: "1g" gives 01 and "g1"
    // gives 00.
    EXPECT_EQ(YSKConvert::noPrexHexStrToData(QStringLiteral("1gg1")), QByteArray::fromHex("0100"));
    // 359 is 167 in hexadecimal, an odd number of digits, so the 7 is dropped and 16 remains.
    // 0x1234 has whole pairs and loses nothing.
    EXPECT_EQ(YSKConvert::dataForDecimal(359), QByteArray::fromHex("16"));
    EXPECT_EQ(YSKConvert::dataForDecimal(0x1234), QByteArray::fromHex("1234"));

    EXPECT_EQ(YSKConvert::decimalFromData(QByteArray::fromHex("01")), 1u);
    EXPECT_EQ(YSKConvert::decimalFromData(QByteArray::fromHex("0100")), 256u);
    EXPECT_EQ(YSKConvert::decimalFromData(QByteArray::fromHex("ffffffffffffffff")), 0xFFFFFFFFFFFFFFFFull);
    // Nine bytes are too many for 64 bits, while the eight above just fit.
    EXPECT_EQ(YSKConvert::decimalFromData(QByteArray::fromHex("010000000000000000")), std::nullopt);
    EXPECT_EQ(YSKConvert::decimalFromData({}), std::nullopt);
    // Reading stops at the first character that is not a digit; with no digit before it, as in
    // "zz" below, there is no value.
    EXPECT_EQ(YSKConvert::decimalFromHexStr(QStringLiteral("0x1fzz")), 0x1Fu);
    EXPECT_EQ(YSKConvert::decimalFromHexStr(QString()), std::nullopt);
    EXPECT_EQ(YSKConvert::decimalFromHexStr(QStringLiteral("zz")), std::nullopt);
    // Seventeen digits, one more than 64 bits hold.
    EXPECT_EQ(YSKConvert::decimalFromHexStr(QStringLiteral("10000000000000000")), std::nullopt);
}

TEST(FirmwareConversions, LittleEndianGroups)
{
    const QByteArray bytes = QByteArray::fromHex("01020304050607");
    // Groups of four bytes are reversed, then a rest of two: 01020304 and 0506 become 04030201 and
    // 0605.
    EXPECT_EQ(
        YSKConvert::littleEndianDataFrom(QByteArray::fromHex("010203040506")), QByteArray::fromHex("040302010605"));
    // A rest of three bytes is left out of the result, while the rest of one below is kept.
    EXPECT_EQ(YSKConvert::littleEndianDataFrom(bytes), QByteArray::fromHex("04030201"));
    EXPECT_EQ(YSKConvert::littleEndianDataFrom(QByteArray::fromHex("0102030405")), QByteArray::fromHex("0403020105"));

    // With an offset and a length only that group is reversed. Lengths 1 and 2 work here, 3 is
    // refused.
    EXPECT_EQ(YSKConvert::littleEndianDataFrom(bytes, 1, 2), QByteArray::fromHex("0302"));
    EXPECT_EQ(YSKConvert::littleEndianDataFrom(bytes, 6, 1), QByteArray::fromHex("07"));
    EXPECT_EQ(YSKConvert::littleEndianDataFrom(bytes, 0, 3), std::nullopt);
    // Four bytes from offset 4 would end at 8, but there are only 7.
    EXPECT_EQ(YSKConvert::littleEndianDataFrom(bytes, 4, 4), std::nullopt) << "past the end";
    EXPECT_EQ(YSKConvert::littleEndianDataFrom(bytes, -1, 2), std::nullopt);
}

TEST(FirmwareFrames, BuiltExactlyAsTheDeviceReadsThem)
{
    // A 100-byte image at the base address 0x08001000.
    QByteArray image(100, '\0');
    // The bytes run from 1 to 100, so data taken from the wrong place shows.
    for (int at = 0; at < image.size(); ++at)
        image[at] = char(at + 1);
    EXPECT_EQ(OTAManagerTest::buildCmdDataForBaseAddress().toHex(), "010004000000000000");
    // After 03 04 00 comes the address with its low byte first: 08001000 is sent as 00 10 00 08.
    EXPECT_EQ(OTAManagerTest::buildCmdDataForErase(0x08001000).toHex(), "03040000100008");
    // 37 is 55, the number of data bytes in a full frame. fromHex skips the blank in the text.
    EXPECT_EQ(OTAManagerTest::buildCmdUpdateData(image.left(55), QStringLiteral("08001000")),
        QByteArray::fromHex("053d000010000837 00") + image.left(55));
    // The second block holds the other 45 bytes, and its address is the base plus 0x37.
    EXPECT_EQ(OTAManagerTest::buildCmdUpdateData(image.mid(55), QStringLiteral("08001037")),
        QByteArray::fromHex("053d003710000837 00") + image.mid(55))
        << "the short last frame keeps 3D 00 and 37 00";
    // 100 is 0x64, sent in four bytes, low byte first. The check value is 0 because the image is
    // shorter than 256 bytes.
    EXPECT_EQ(OTAManagerTest::buildRebootCmdData(100, YSKBinFileCheck::crc32ForBinFile(image)).toHex(),
        "0908006400000000000000");
    // A check value other than 0 shows its byte order too: 6A8517BD goes out as bd 17 85 6a.
    EXPECT_EQ(OTAManagerTest::buildRebootCmdData(0x16C, 0x6A8517BD).toHex(), "0908006c010000bd17856a");
}

} // namespace
