/*
 * Unpacks a zip archive in two walks over its entries: the first reads the headers and turns the
 * package down at the first problem, the second writes the data into a temporary folder inside the
 * target folder. The list that checkedEntries builds drives both unpackAll and moveIntoPlace, and
 * unpackAll pairs it with the archive by position, so it must keep the archive's order. Helpers
 * report a problem as text, with an empty text for success where they return a plain QString, and
 * unzip turns the first problem into a failed Result.
 */
#include "device/config/PackageExtraction.h"

#include "base/storage/FileFlush.h"
#include "base/util/ContainedPath.h"
#include "device/config/ReversiblePlacement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QSet>
#include <QTemporaryDir>

#include <unzip.h>

#include <algorithm>
#include <memory>
#include <variant>

namespace PackageExtraction
{

namespace
{

constexpr uLong EncryptedFlag = 0x1;
constexpr uLong UnixHost = 3;
// A Unix file mode keeps the file type in its top four bits: a link with mode 0xA1FF masked with
// 0xF000 gives 0xA000.
constexpr uLong FileTypeMask = 0xF000;
constexpr uLong SymbolicLinkType = 0xA000;
constexpr uLong StoredMethod = 0;
constexpr uLong DeflatedMethod = 8;
constexpr int MaxNameBytes = 1024;
const QString StagingFolderPrefix = QStringLiteral(".unpacking-");

struct Entry {
    QString name;
    bool directory = false;
};

// unique_ptr skips its deleter for a null handle, so an archive that did not open is not closed.
struct ArchiveCloser {
    void operator()(void *archive) const { unzClose(archive); }
};
using Archive = std::unique_ptr<void, ArchiveCloser>;

Result failure(const QString &error)
{
    return { false, error };
}

// Why the entry's name may not be unpacked, or nothing.
QString nameProblem(const QString &name)
{
    if (name.isEmpty())
        return QStringLiteral("an entry has no name");
    // The check below splits on "/" only, so a name such as "a\..\b" would pass it as one harmless
    // part. A colon in second place covers "C:x" as well as "C:/x".
    if (name.contains(QLatin1Char('\\')) || name.startsWith(QLatin1Char('/'))
        || (name.size() >= 2 && name[1] == QLatin1Char(':')))
        return QStringLiteral("the entry \"%1\" is not a relative path").arg(name);
    QString path = name;
    // One closing slash marks a folder and is not an empty part: "a/" leaves "a", while "a//"
    // still leaves an empty part and is refused.
    if (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    for (const QString &part : path.split(QLatin1Char('/'))) {
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
            return QStringLiteral("the entry \"%1\" leaves its folder").arg(name);
        for (const QChar c : part) {
            if (c.category() == QChar::Other_Control)
                return QStringLiteral("the entry \"%1\" holds a control character").arg(name);
        }
    }
    return {};
}

// Checks the current entry; its name, or a problem.
std::variant<Entry, QString> checkedEntry(void *archive, qint64 &declaredBytes, qint64 maxBytes)
{
    unz_file_info64 info {};
    // One byte more than the longest accepted name, and zeroed, so that a name of exactly 1024
    // bytes still ends with a zero for qstrlen.
    char name[MaxNameBytes + 1] = {};
    if (unzGetCurrentFileInfo64(archive, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK)
        return QStringLiteral("an entry cannot be read");
    // qstrlen stops at the first zero byte: "a", zero, "b" measures 1 against a stated size of 3.
    // Without this the name checked could differ from the name stored.
    if (info.size_filename > MaxNameBytes || qstrlen(name) != info.size_filename)
        return QStringLiteral("an entry's name is too long or holds a zero byte");
    const QString text = QString::fromUtf8(name, qsizetype(info.size_filename));
    if (const QString problem = nameProblem(text); !problem.isEmpty())
        return problem;
    if (info.flag & EncryptedFlag)
        return QStringLiteral("the entry \"%1\" is encrypted").arg(text);
    // The upper byte of the version tells which system made the entry; only for Unix are the upper
    // 16 bits of the external attributes read as a file mode.
    if ((info.version >> 8) == UnixHost && ((info.external_fa >> 16) & FileTypeMask) == SymbolicLinkType)
        return QStringLiteral("the entry \"%1\" is a symbolic link").arg(text);
    if (info.compression_method != StoredMethod && info.compression_method != DeflatedMethod)
        return QStringLiteral("the entry \"%1\" uses an unknown compression").arg(text);
    // Capping each size at one above the limit keeps the sum from overflowing while an oversized
    // entry still fails: with a limit of 100, a stated size of 2^63 counts as 101.
    declaredBytes += qint64(std::min<ZPOS64_T>(info.uncompressed_size, ZPOS64_T(maxBytes) + 1));
    if (declaredBytes > maxBytes)
        return QStringLiteral("the package unpacks to more than %1 bytes").arg(maxBytes);
    return Entry { text, text.endsWith(QLatin1Char('/')) };
}

// Returns the entries in archive order, or the first problem found; no entry's data is unpacked
// here.
std::variant<QList<Entry>, QString> checkedEntries(void *archive, const Limits &limits)
{
    QList<Entry> entries;
    // A folder entry "x/" names the same path as a file entry "x".
    QSet<QString> paths;
    qint64 declaredBytes = 0;
    int status = unzGoToFirstFile(archive);
    while (status == UNZ_OK) {
        // Tested before the next entry is read, so a limit of 2 accepts two entries and stops at
        // the third.
        if (entries.size() >= limits.maxEntries)
            return QStringLiteral("the package has more than %1 entries").arg(limits.maxEntries);
        auto checked = checkedEntry(archive, declaredBytes, limits.maxBytes);
        if (const auto *problem = std::get_if<QString>(&checked))
            return *problem;
        const Entry &entry = std::get<Entry>(checked);
        const QString path = entry.directory ? entry.name.chopped(1) : entry.name;
        if (paths.contains(path))
            return QStringLiteral("the package names \"%1\" twice").arg(path);
        paths.insert(path);
        entries << entry;
        status = unzGoToNextFile(archive);
    }
    // Only the end-of-list status proves that the walk saw every entry; another status would leave
    // the list cut short.
    if (status != UNZ_END_OF_LIST_OF_FILE)
        return QStringLiteral("the package's list of entries is damaged");
    return entries;
}

// Unpacks the current entry to path, counting its bytes into written.
QString unpackCurrent(void *archive, const QString &path, qint64 &written, qint64 maxBytes)
{
    // An archive may hold "a/b.txt" without an entry for "a/", so the parent is made here; mkpath
    // also succeeds when it exists.
    if (!QDir().mkpath(QFileInfo(path).path()))
        return QStringLiteral("cannot create the folder of %1").arg(path);
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return out.errorString();
    if (unzOpenCurrentFile(archive) != UNZ_OK)
        return QStringLiteral("an entry cannot be opened");
    char buffer[64 * 1024];
    QString problem;
    for (;;) {
        const int read = unzReadCurrentFile(archive, buffer, sizeof buffer);
        if (read < 0) {
            problem = QStringLiteral("an entry is damaged");
            break;
        }
        if (read == 0)
            break;
        written += read;
        // A header can state fewer bytes than its data yields, so the real bytes are counted too.
        // The count runs across all entries, and it is tested before the piece is written.
        if (written > maxBytes) {
            problem = QStringLiteral("the package unpacks to more than %1 bytes").arg(maxBytes);
            break;
        }
        if (out.write(buffer, read) != read) {
            problem = out.errorString();
            break;
        }
    }
    // Also checks the entry's CRC once it was read to its end.
    const int closed = unzCloseCurrentFile(archive);
    // An earlier problem is kept, because it names the cause; after a read that broke off, closing
    // has no full data to compare.
    if (problem.isEmpty() && closed != UNZ_OK)
        problem = QStringLiteral("an entry is damaged (its check value differs)");
    // The last bytes may still be buffered in out, and a failure to write them must be reported
    // before its destructor closes the file.
    if (problem.isEmpty() && !FileFlush::flushBuffered(out))
        problem = out.errorString();
    return problem;
}

// Walks the archive a second time, in step with the checked list; written carries the byte count
// from one file to the next.
QString unpackAll(void *archive, const QList<Entry> &entries, const QString &staging, qint64 maxBytes)
{
    qint64 written = 0;
    int status = unzGoToFirstFile(archive);
    for (const Entry &entry : entries) {
        // The status belongs to the entry about to be unpacked. Testing it here, not after the
        // step, keeps the end-of-list status after the last entry from counting as damage.
        if (status != UNZ_OK)
            return QStringLiteral("the package's list of entries is damaged");
        const QString path = staging + QLatin1Char('/') + entry.name;
        if (entry.directory) {
            if (!QDir().mkpath(path))
                return QStringLiteral("cannot create the folder %1").arg(entry.name);
        } else if (const QString problem = unpackCurrent(archive, path, written, maxBytes); !problem.isEmpty()) {
            return problem;
        }
        status = unzGoToNextFile(archive);
    }
    return {};
}

// Moves the unpacked files over the folder's own; every target is checked first, and when
// a move fails the ones before it are undone.
QString moveIntoPlace(
    const QList<Entry> &entries, const QString &staging, const QString &folder, const platform::HardLinks &links)
{
    QList<std::pair<QString, QString>> moves;
    for (const Entry &entry : entries) {
        // Folders are made as parents of the files placed in them, so a folder entry needs no move
        // of its own.
        if (entry.directory)
            continue;
        const QString target = ContainedPath::resolve(folder, entry.name);
        if (target.isEmpty() || QFileInfo(target).isDir())
            return QStringLiteral("the entry \"%1\" cannot be placed in the folder").arg(entry.name);
        moves.append({ staging + QLatin1Char('/') + entry.name, target });
    }
    // Lives until this function returns, so the replaced files stay available to undo through the
    // last move and go after success.
    ReversiblePlacement placement(folder, links);
    for (const auto &[from, to] : moves) {
        if (const QString problem = placement.place(from, to); !problem.isEmpty()) {
            const QString lost = placement.undo();
            return lost.isEmpty() ? problem : problem + QStringLiteral("; ") + lost;
        }
    }
    return {};
}

// The temporary folders that an interrupted unpacking left behind.
void removeLeftovers(const QString &folder)
{
    // Both prefixes start with a dot, hence the Hidden filter. This must run before the new
    // staging folder is made, since that one would match too.
    const QFileInfoList leftovers = QDir(folder).entryInfoList(
        { StagingFolderPrefix + QLatin1Char('*'), ReversiblePlacement::keptFolderPrefix() + QLatin1Char('*') },
        QDir::Dirs | QDir::Hidden | QDir::NoSymLinks | QDir::NoDotAndDotDot);
    for (const QFileInfo &leftover : leftovers)
        QDir(leftover.filePath()).removeRecursively();
}

} // namespace

Result unzip(const QString &archivePath, const QString &folder, const Limits &limits, const platform::HardLinks &links)
{
    const Archive archive(unzOpen64(QFile::encodeName(archivePath).constData()));
    if (!archive)
        return failure(QStringLiteral("%1 is not a zip archive").arg(archivePath));
    auto entries = checkedEntries(archive.get(), limits);
    if (const auto *problem = std::get_if<QString>(&entries))
        return failure(*problem);

    if (!QDir().mkpath(folder))
        return failure(QStringLiteral("cannot create %1").arg(folder));
    // Only a package that passed its checks touches the folder.
    removeLeftovers(folder);
    // Beside the target files, so that moving them is a rename within one file system.
    QTemporaryDir staging(folder + QLatin1Char('/') + StagingFolderPrefix + QStringLiteral("XXXXXX"));
    // QTemporaryDir removes its folder when it goes out of scope, so every return below also
    // clears what was unpacked but not moved.
    if (!staging.isValid())
        return failure(staging.errorString());
    const QList<Entry> &list = std::get<QList<Entry>>(entries);
    if (const QString problem = unpackAll(archive.get(), list, staging.path(), limits.maxBytes); !problem.isEmpty())
        return failure(problem);
    if (const QString problem = moveIntoPlace(list, staging.path(), folder, links); !problem.isEmpty())
        return failure(problem);
    return { true, {} };
}

} // namespace PackageExtraction
