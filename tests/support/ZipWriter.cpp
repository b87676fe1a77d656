/*
 * Writes archives entry by entry through minizip, with Unix modes so that an entry can be a
 * symbolic link. zipBytes goes through writeZip and a temporary file, then reads the result back.
 */
#include "tests/support/ZipWriter.h"

#include "tests/support/TestEnvironment.h"

#include <QFile>

#include <zip.h>
#include <zlib.h>

namespace testsupport
{

namespace
{

// The high byte names the host system, Unix, which tells readers that the upper 16 bits of
// external_fa hold a Unix mode.
constexpr uLong UnixMadeBy = (3 << 8) | 20;
constexpr uLong RegularFileMode = 0100644;
constexpr uLong SymbolicLinkMode = 0120777;

} // namespace

bool writeZip(const QString &path, const QList<ZipEntry> &entries)
{
    zipFile archive = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    if (!archive)
        return false;
    bool ok = true;
    for (const ZipEntry &entry : entries) {
        zip_fileinfo info {};
        info.external_fa = (entry.symbolicLink ? SymbolicLinkMode : RegularFileMode) << 16;
        // Computed up front because minizip wants the checksum when it opens an encrypted entry.
        const uLong crc = crc32(0, reinterpret_cast<const Bytef *>(entry.data.constData()), uInt(entry.data.size()));
        const char *password = entry.password.isEmpty() ? nullptr : entry.password.constData();
        // After the first failure the && chain skips the remaining entries' writes.
        ok = ok
            && zipOpenNewFileInZip4_64(archive, entry.name.constData(), &info, nullptr, 0, nullptr, 0, nullptr,
                   Z_DEFLATED, Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, password, crc,
                   UnixMadeBy, 0, 0)
                == ZIP_OK
            && zipWriteInFileInZip(archive, entry.data.constData(), unsigned(entry.data.size())) == ZIP_OK
            && zipCloseFileInZip(archive) == ZIP_OK;
    }
    // zipClose stands first so that it runs, and frees the archive, even when ok is already false.
    return zipClose(archive, nullptr) == ZIP_OK && ok;
}

QByteArray zipBytes(const QList<ZipEntry> &entries)
{
    const QString path = makeTemporaryFolder(QStringLiteral("zip")) + QStringLiteral("/package.zip");
    if (!writeZip(path, entries))
        return {};
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace testsupport
