#include "base/storage/SaveFileCommit.h"

#include "base/storage/FileFlush.h"

namespace SaveFileCommit
{

namespace
{

// Leaves the file it stands for as it was, and removes the temporary one now rather than
// when the object goes.
QString abandon(QSaveFile &file)
{
    const QString reason = file.errorString();
    file.cancelWriting();
    file.commit();
    return reason;
}

// A write that the file system takes only in part gives no reason; the next one does.
bool writeWhole(QSaveFile &file, const QByteArray &data)
{
    for (qint64 done = 0; done < data.size();) {
        const qint64 written = file.write(data.constData() + done, data.size() - done);
        if (written <= 0)
            return false;
        done += written;
    }
    return true;
}

} // namespace

std::optional<QString> commit(QSaveFile &file)
{
    if (!FileFlush::flushBuffered(file))
        return abandon(file);
    if (!file.commit())
        return file.errorString();
    return std::nullopt;
}

std::optional<QString> write(QSaveFile &file, const QByteArray &data)
{
    if (!writeWhole(file, data))
        return abandon(file);
    return commit(file);
}

} // namespace SaveFileCommit
