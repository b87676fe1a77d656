/*
 * Builds the byte frames of the firmware update commands. Each starts with the opcode and a length
 * in little-endian order, and the fields after it are turned the same way; numbers pass through
 * hexadecimal text on their way to bytes.
 */
#include "device/firmware/OTAManagerTest.h"

#include "device/firmware/YSKConvert.h"

namespace
{

constexpr qsizetype kBaseAddressZeros = 6;
constexpr quint64 kPieceLength = 55;

// The conversions' contract holds for every text built here.
QByteArray bytesOfText(const QString &text)
{
    const std::optional<QByteArray> bytes = YSKConvert::prexHexStrToData(text);
    Q_ASSERT(bytes);
    // Without assertions a failed conversion yields no bytes, which shortens the frame.
    return bytes.value_or(QByteArray());
}

// The number's hexadecimal text padded to digits, least significant byte first.
QByteArray littleEndianField(quint64 value, qsizetype digits)
{
    // Two digits make one byte: 0x1234 padded to 8 digits is "00001234", sent as 34 12 00 00.
    const QString text = YSKConvert::addString(QStringLiteral("0"), digits, YSKConvert::noPrexHexStrFromDecimal(value));
    return bytesOfText(YSKConvert::convertHexEndianToEndian(text).value_or(QString()));
}

QByteArray addressField(quint32 address)
{
    return littleEndianField(address, 8);
}

} // namespace

QByteArray OTAManagerTest::buildCMDHeaderDataWithOpcode(const QString &opcode, const QString &length)
{
    return bytesOfText(opcode) + bytesOfText(YSKConvert::convertHexEndianToEndian(length).value_or(QString()));
}

QByteArray OTAManagerTest::buildCmdDataForBaseAddress()
{
    // The device expects 00 04 here, not the payload length.
    return buildCMDHeaderDataWithOpcode(QStringLiteral("0x01"), QStringLiteral("0x0400"))
        + QByteArray(kBaseAddressZeros, '\0');
}

QByteArray OTAManagerTest::buildCmdDataForErase(quint32 pageAddress)
{
    // The length 4 is the address field alone.
    return buildCMDHeaderDataWithOpcode(QStringLiteral("0x03"), QStringLiteral("0x0004")) + addressField(pageAddress);
}

QByteArray OTAManagerTest::buildCmdUpdateData(QByteArrayView piece, const QString &addressText)
{
    // 3D 00 and 37 00 stay the same in a shorter last frame.
    return buildCMDHeaderDataWithOpcode(QStringLiteral("0x05"), QStringLiteral("0x003d"))
        + bytesOfText(YSKConvert::convertHexEndianToEndian(addressText).value_or(QString()))
        + littleEndianField(kPieceLength, 4) + piece.toByteArray();
}

QByteArray OTAManagerTest::buildRebootCmdData(quint32 imageLength, quint32 checkValue)
{
    // The length 8 covers the two four-byte fields, image length first.
    return buildCMDHeaderDataWithOpcode(QStringLiteral("0x09"), QStringLiteral("0x0008")) + addressField(imageLength)
        + addressField(checkValue);
}

OTAUpdateError OTAManagerTest::errorWithCode(int code, const QString &message)
{
    // The message fills two fields and also ends the combined text, as in "Code: 3, " followed by
    // the message.
    return { message, code, message, QStringLiteral("Code: %1, %2").arg(code).arg(message) };
}
