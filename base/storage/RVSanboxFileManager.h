#pragma once

#include <QFile>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

// The file operations on the application's private documents folder: the "Audio" folder
// of the recordings and firmware images, files opened for writing, and the folder's
// listing, size and clearing.
class RVSanboxFileManager
{
public:
    static RVSanboxFileManager &sharedManager();

    explicit RVSanboxFileManager(const QString &documentsFolder);
    RVSanboxFileManager(const RVSanboxFileManager &) = delete;
    RVSanboxFileManager &operator=(const RVSanboxFileManager &) = delete;

    // The path of fileName inside "Audio", which is created (open to its owner only) when
    // missing; the path is returned also when that fails. A name holding "/" or equal to
    // "." or ".." would leave the folder: it is refused with an empty path.
    QString getAFilePathBasedOnAFileName(const QString &fileName) const;

    // The file opened write-only and at its end, created with mode 0644 when missing; a
    // file already there is removed first unless isAppend. Null for an empty path or when
    // it cannot be opened (a missing folder is not created). The handle closes the file.
    std::unique_ptr<QFile> createFileHandleWithPath(const QString &path, bool isAppend) const;

    QString getSanboxDocumentPath() const;
    // The names of the entries directly inside the documents folder, hidden ones included.
    std::optional<QStringList> getAllFileNamesInDocument() const;
    // The size of the files below the documents folder as "%.2f M" (mebibytes); symbolic
    // links are neither counted nor followed.
    QString getCacheSizeInDocument() const;
    // Removes every entry of the documents folder; a symbolic link is removed, not what it
    // leads to. Also the log file and the database, which their owners keep writing to
    // unlinked: wire it up only together with closing and reopening those.
    bool clearCacheInDocument() const;
    bool deleteFileWithFilePath(const QString &filePath) const;

private:
    QString m_documents;
};
