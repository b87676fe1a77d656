/*
 * Flushes a file's buffer, trying once more when the first attempt fails.
 */
#include "base/storage/FileFlush.h"

namespace FileFlush
{

bool flushBuffered(QFileDevice &file)
{
    return file.flush() || file.flush();
}

} // namespace FileFlush
