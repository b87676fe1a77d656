#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace testsupport
{

struct ZipEntry {
    QByteArray name;
    QByteArray data {};
    bool symbolicLink = false; // data is the link's target
    QByteArray password {}; // non-empty: the entry is encrypted
};

// Writes a zip archive with minizip's zip API; false when it cannot.
bool writeZip(const QString &path, const QList<ZipEntry> &entries);

// The archive's bytes, made in a temporary file.
QByteArray zipBytes(const QList<ZipEntry> &entries);

} // namespace testsupport
