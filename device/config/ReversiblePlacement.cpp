/*
 * Places files by rename and records each finished move, so that undo can walk the records
 * backwards. Before a target is overwritten, its earlier file gets a second name in the kept
 * folder, or is moved there when linking fails. A move is recorded only once it has succeeded; one
 * that fails cleans up after itself inside place, so undo deals with completed moves alone.
 */
#include "device/config/ReversiblePlacement.h"

#include "platform/HardLinks.h"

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

QString message(const std::error_code &error)
{
    return QString::fromStdString(error.message());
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
    // With only /a present, the path /a/b/c/f gives /a/b/c, then /a/b, and stops at /a; the answer
    // is /a/b.
    for (QString folder = QFileInfo(path).path(); !isPresent(folder); folder = QFileInfo(folder).path())
        missing = folder;
    return missing;
}

} // namespace

ReversiblePlacement::ReversiblePlacement(const QString &folder, const platform::HardLinks &links)
    : m_links(links)
    , m_kept(folder + QLatin1Char('/') + keptFolderPrefix() + QStringLiteral("XXXXXX"))
{
}

QString ReversiblePlacement::keptFolderPrefix()
{
    return QStringLiteral(".replaced-");
}

QString ReversiblePlacement::place(const QString &from, const QString &to)
{
    if (!m_kept.isValid())
        return m_kept.errorString();
    // The missing folder must be looked up before mkpath, which would leave nothing missing to
    // record.
    Move move { to, {}, outermostMissingFolder(to) };
    if (!QDir().mkpath(QFileInfo(to).path())) {
        if (!move.madeFolder.isEmpty())
            QDir(move.madeFolder).removeRecursively();
        return QStringLiteral("cannot create the folder of %1").arg(to);
    }
    std::error_code error;
    bool movedAside = false;
    if (isPresent(to)) {
        // The count of finished moves serves as the name, so each recorded file has its own: "0",
        // "1" and so on.
        move.replaced = m_kept.filePath(QString::number(m_moves.size()));
        // A second name for the earlier file: the target is never missing, and it comes back whole.
        if (const std::error_code linkError = m_links.link(to, move.replaced)) {
            // A file system without hard links: the earlier file moves aside, and the target
            // is missing until the new file takes its place.
            std::filesystem::rename(onDisk(to), onDisk(move.replaced), error);
            if (error)
                return QStringLiteral("cannot keep %1: %2; %3").arg(to, message(linkError), message(error));
            movedAside = true;
        }
    }
    std::filesystem::rename(onDisk(from), onDisk(to), error);
    if (error) {
        QString problem = QStringLiteral("cannot move %1 into place: %2").arg(to, message(error));
        if (movedAside) {
            std::filesystem::rename(onDisk(move.replaced), onDisk(to), error);
            if (error)
                problem += QStringLiteral("; cannot restore %1").arg(to);
        } else if (!move.replaced.isEmpty()) {
            // The target still has its earlier file under its own name here, so only the second
            // name is dropped.
            QFile::remove(move.replaced);
        }
        if (!move.madeFolder.isEmpty())
            QDir(move.madeFolder).removeRecursively();
        return problem;
    }
    m_moves.append(move);
    return {};
}

QString ReversiblePlacement::undo()
{
    QStringList lost;
    // Latest first matters when one target was placed twice: the second move kept the first one's
    // file, and only the reverse order ends at the original.
    for (auto move = m_moves.crbegin(); move != m_moves.crend(); ++move) {
        std::error_code error;
        if (move->replaced.isEmpty())
            std::filesystem::remove(onDisk(move->target), error);
        else
            std::filesystem::rename(onDisk(move->replaced), onDisk(move->target), error);
        if (error)
            lost << move->target;
        // Removing the outermost made folder takes the nested ones with it.
        if (!move->madeFolder.isEmpty() && !QDir(move->madeFolder).removeRecursively())
            lost << move->madeFolder;
    }
    m_moves.clear();
    return lost.isEmpty() ? QString() : QStringLiteral("cannot restore %1").arg(lost.join(QStringLiteral(", ")));
}
