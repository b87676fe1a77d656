#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// Small conversions on recognised speech and on hexadecimal, binary and decimal texts.

// Recognised speech without the marks and symbols around it (the comma and exclamation
// mark stay), then without the white space around it; nothing for an empty text.
std::optional<QString> deleteCharacters(const QString &text);
// The items joined with the separator; nothing for an empty list.
std::optional<QString> jx_stringByCombineComponents(const QStringList &components, const QString &separator);
// A spoken punctuation name as the recogniser wrote it; kept unchanged.
QString puncMapByPuncStr(const QString &text);
// Whether the text is exactly one of "，" "。" "？" "！" "," "." "?" "!".
bool punctuationComparison(const QString &text);
// Four binary digits for each hexadecimal digit of the text; other characters are skipped.
QString getBinaryByHex(const QString &text);
// The text read as a base-2 numeral (a digit 2 to 9 counts with its own value, any other
// character as 0), in decimal; saturates at the largest signed 64-bit number.
QString convertDecimalSystemFromBinarySystem(const QString &text);
// The text read as hexadecimal bytes, an odd first digit standing alone ("abc" gives
// 0A BC); a piece that is not hexadecimal gives 0. Nothing for an empty text.
std::optional<QByteArray> convertHexStrToData(const QString &text);
