#pragma once

#include <QString>

#include <optional>

// The numbers of a USB identification entry, read one way wherever an entry is compared
// with a device, however a configuration writes them.
namespace IdentificationNumbers
{

// A vendor or product id: hexadecimal digits after blanks and an optional "0x", read up to
// the first other character ("0x1EA7", "abc8", "C016h"). Nothing without a digit.
std::optional<quint32> hexId(const QString &text);

bool hexIdEquals(const QString &text, quint16 id);

// The model number: the decimal integer the text starts with ("265", "265a").
std::optional<qint64> modelNumber(const QString &text);

} // namespace IdentificationNumbers
