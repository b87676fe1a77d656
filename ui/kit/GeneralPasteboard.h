#pragma once

#include <QString>

// Empties the desktop's clipboard, then puts a non-empty text on it as plain text; true
// when the clipboard took the text (it reads back), false for an empty text.
bool jx_generalPasteboardSetString(const QString &text);
