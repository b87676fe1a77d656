#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// Reading the bytes of a mouse report. Reports come from a device: callers check the
// length before they read, and byteAt() asserts it.
namespace ReportBytes
{

inline quint8 byteAt(QByteArrayView report, qsizetype index)
{
    return static_cast<quint8>(report.at(index));
}

// Lower-case two-digit hexadecimal text of every byte: 12 ab -> "12ab".
QString hexText(QByteArrayView bytes);

// A byte written as two lower-case hexadecimal digits, of which the leading decimal
// digits are read as a number: 0x21 gives 21, 0x1f gives 1, 0x0a and 0xa1 give 0.
int hexDigitsAsDecimal(quint8 byte);

} // namespace ReportBytes
