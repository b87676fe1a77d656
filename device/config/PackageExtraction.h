#pragma once

#include <QString>

namespace platform
{
class HardLinks;
}

// Unpacking a downloaded zip package into a folder. Every entry is checked before anything
// is written: a name that is empty, absolute, holds a backslash, a drive letter, an empty,
// "." or ".." part, a name the package gives twice, or a symbolic-link or encrypted entry
// rejects the whole package, as do more entries than the limit and more unpacked bytes than
// the limit (counted on the bytes actually written). The entries are unpacked beside the
// folder's files under temporary names first and moved into place only when all of them
// arrived whole; a move that fails undoes the moves before it. So a package that fails
// leaves the folder exactly as it was. Files of the same name are replaced. The temporary
// folders that an interrupted unpacking left in the folder go before the next one.
namespace PackageExtraction
{

struct Limits {
    int maxEntries;
    qint64 maxBytes; // all entries together, unpacked
};

struct Result {
    bool ok = false;
    QString error; // why not, when not ok
};

// links keep the replaced files until every entry is in place.
Result unzip(const QString &archivePath, const QString &folder, const Limits &limits, const platform::HardLinks &links);

} // namespace PackageExtraction
