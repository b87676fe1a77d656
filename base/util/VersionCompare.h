#pragma once

#include <QString>

// Compares two version texts, digit runs by their numeric value ("1.10" > "1.9"),
// other characters one by one. Returns <0, 0 or >0.
int compareVersions(const QString &left, const QString &right);
