#pragma once

#include <QFileDevice>

namespace FileFlush
{

// Sends what waits in the file's buffer: the last writes, where a full disk shows. A flush
// that the file system takes only in part gives no reason; a second one does. False when it
// failed, with the reason in the file's errorString().
bool flushBuffered(QFileDevice &file);

} // namespace FileFlush
