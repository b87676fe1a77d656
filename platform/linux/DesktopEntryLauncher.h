#pragma once

#include <QString>

namespace platform
{

// Starts the application of a desktop entry, given by its desktop-file id or the path of
// its file, as the desktop would (Exec line, terminal, D-Bus activation).
bool launchDesktopEntry(const QString &entry, QString &error);

} // namespace platform
