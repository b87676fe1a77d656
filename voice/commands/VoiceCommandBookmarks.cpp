#include "voice/commands/VoiceCommandBookmarks.h"

#include "base/storage/UserDefaults.h"

#include <QDir>

namespace
{

const QString FileScheme = QStringLiteral("file://");

} // namespace

VoiceCommandBookmarks::VoiceCommandBookmarks(UserDefaults &defaults)
    : m_defaults(defaults)
{
}

std::optional<QString> VoiceCommandBookmarks::localPathOf(const QString &target)
{
    // The text after the scheme is the path as the chooser gave it: "#", "?" and "%" are
    // part of the name, not of a URL.
    const QString path = target.startsWith(FileScheme) ? target.mid(FileScheme.size()) : target;
    if (!path.startsWith(u'/'))
        return std::nullopt;
    return QDir::cleanPath(path);
}

bool VoiceCommandBookmarks::writeBookmark(const QString &target)
{
    const std::optional<QString> path = localPathOf(target);
    if (!path)
        return false;
    m_defaults.setString(*path, target);
    return true;
}

std::optional<QString> VoiceCommandBookmarks::bookmarkPath(const QString &target) const
{
    const QString path = m_defaults.stringForKey(target);
    if (path.isEmpty())
        return std::nullopt;
    return path;
}
