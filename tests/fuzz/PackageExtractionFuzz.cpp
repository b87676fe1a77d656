#include "device/config/PackageExtraction.h"
#include "platform/linux/LinuxHardLinks.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

// One input is one zip archive, unpacked into an empty model folder with small limits.
// Whatever the bytes, nothing may appear beside that folder, and a rejected archive
// leaves the folder as it was: its earlier file unchanged and nothing else in it.

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QTemporaryDir root;
    if (!root.isValid())
        return 0;
    const QString archive = root.filePath(QStringLiteral("package.zip"));
    const QString folder = root.filePath(QStringLiteral("model"));
    QDir().mkpath(folder);
    {
        QFile file(archive);
        file.open(QIODevice::WriteOnly);
        file.write(reinterpret_cast<const char *>(data), qint64(size));
        QFile earlier(folder + QStringLiteral("/earlier.png"));
        earlier.open(QIODevice::WriteOnly);
        earlier.write("earlier");
    }

    const PackageExtraction::Result result
        = PackageExtraction::unzip(archive, folder, { 64, 256 * 1024 }, platform::LinuxHardLinks());

    const QStringList beside = QDir(root.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    if (beside != QStringList({ QStringLiteral("model"), QStringLiteral("package.zip") }))
        std::abort();
    if (result.ok)
        return 0;
    QFile earlier(folder + QStringLiteral("/earlier.png"));
    if (!earlier.open(QIODevice::ReadOnly) || earlier.readAll() != "earlier")
        std::abort();
    QDirIterator inFolder(
        folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (inFolder.hasNext()) {
        if (inFolder.next() != earlier.fileName())
            std::abort();
    }
    return 0;
}
