#pragma once

#include <QByteArray>
#include <QSaveFile>
#include <QString>

#include <optional>

// Ends a QSaveFile so that a failed write never replaces the file it stands for. QSaveFile
// keeps small writes in a buffer, and its commit() misses a failure of the flush that sends
// them, which is where a full disk shows: the file would be replaced by a short one.
namespace SaveFileCommit
{

// Commits what was written to the open file. On any failure the file it stands for stays
// as it was, the temporary file is removed, and the reason comes back.
std::optional<QString> commit(QSaveFile &file);

// Writes data whole to the open file, then commits as above.
std::optional<QString> write(QSaveFile &file, const QByteArray &data);

} // namespace SaveFileCommit
