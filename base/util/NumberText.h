#pragma once

#include <QString>

#include <optional>

// The integer that a text starts with, after blanks and an optional sign ("12px" gives 12,
// " -3" gives -3); no value when no digit follows.
std::optional<qint64> leadingInteger(const QString &text);

// The integer part of a number; nothing when the number is not finite or lies outside the
// range of qint64, where converting it would be undefined.
std::optional<qint64> integerPart(double value);

// Whether a text reads as true: after blanks, an optional sign and leading zeros it starts
// with "Y", "y", "T", "t" or a digit 1 to 9 ("true", " +007", "yes"); "false", "0" are not.
bool truthValue(const QString &text);
