#include "device/config/ReversiblePlacement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <filesystem>
#include <system_error>

namespace
{

std::filesystem::path onDisk(const QString &path)
{
    return QFile::encodeName(path).toStdString();
}

bool isPresent(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// The outermost of the folders above path that do not exist yet; empty when all exist.
QString outermostMissingFolder(const QString &path)
{
    QString missing;
    for (QString folder = QFileInfo(path).path(); !isPresent(folder); folder = QFileInfo(folder).path())
        missing = folder;
    return missing;
}

} // namespace

ReversiblePlacement::ReversiblePlacement(const QString &folder)
    : m_kept(folder + QStringLiteral("/.replaced-XXXXXX"))
{
}

QString ReversiblePlacement::place(const QString &from, const QString &to)
{
    if (!m_kept.isValid())
        return m_kept.errorString();
    Move move { to, {}, outermostMissingFolder(to) };
    if (!QDir().mkpath(QFileInfo(to).path())) {
        if (!move.madeFolder.isEmpty())
            QDir(move.madeFolder).removeRecursively();
        return QStringLiteral("cannot create the folder of %1").arg(to);
    }
    std::error_code error;
    if (isPresent(to)) {
        // A second name for the earlier file: the target is never missing, and it comes back whole.
        move.replaced = m_kept.filePath(QString::number(m_moves.size()));
        std::filesystem::create_hard_link(onDisk(to), onDisk(move.replaced), error);
        if (error)
            return QStringLiteral("cannot keep %1: %2").arg(to, QString::fromStdString(error.message()));
    }
    std::filesystem::rename(onDisk(from), onDisk(to), error);
    if (error) {
        if (!move.replaced.isEmpty())
            QFile::remove(move.replaced);
        if (!move.madeFolder.isEmpty())
            QDir(move.madeFolder).removeRecursively();
        return QStringLiteral("cannot move %1 into place: %2").arg(to, QString::fromStdString(error.message()));
    }
    m_moves.append(move);
    return {};
}

QString ReversiblePlacement::undo()
{
    QStringList lost;
    for (auto move = m_moves.crbegin(); move != m_moves.crend(); ++move) {
        std::error_code error;
        if (move->replaced.isEmpty())
            std::filesystem::remove(onDisk(move->target), error);
        else
            std::filesystem::rename(onDisk(move->replaced), onDisk(move->target), error);
        if (error)
            lost << move->target;
        if (!move->madeFolder.isEmpty() && !QDir(move->madeFolder).removeRecursively())
            lost << move->madeFolder;
    }
    m_moves.clear();
    return lost.isEmpty() ? QString() : QStringLiteral("cannot restore %1").arg(lost.join(QStringLiteral(", ")));
}
