#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

// The name a downloaded file is saved under. The server suggests it, so it is reduced to
// a plain base name before it is joined to a folder.
namespace DownloadFileName
{

// The file name of a Content-Disposition value ("attachment; filename=\"a.zip\"", or the
// UTF-8 form filename*=UTF-8''a.zip, which wins); empty when it names none.
QString fromContentDisposition(const QByteArray &value);

// The last part of name after any "/" or "\"; empty when that is "", "." or "..", or
// holds a control character.
QString safeBaseName(const QString &name);

// The safe base name of the Content-Disposition file name, else of the address's last
// path segment; empty when neither gives one.
QString choose(const QByteArray &contentDisposition, const QUrl &url);

} // namespace DownloadFileName
