/*
 * Keeps two kinds of entries in the user defaults: one list of the paths the user chose, and one
 * bookmark per target that maps its text to a cleaned path. A target from a page gets a bookmark
 * only when its path is in that list or below an entry of it. writeBookmark itself does not check
 * the list, so its callers decide what may be opened.
 */
#include "voice/commands/VoiceCommandBookmarks.h"

#include "base/storage/UserDefaults.h"

#include <QDir>
#include <QStringList>
#include <QVariant>

#include <algorithm>

namespace
{

const QString FileScheme = QStringLiteral("file://");
// The paths chosen in the application's chooser, a list in the user defaults.
const QString GrantedItemsKey = QStringLiteral("voiceCommandGrantedItems");

QStringList grantedItems(const UserDefaults &defaults)
{
    QStringList items;
    for (const QVariant &item : defaults.arrayForKey(GrantedItemsKey))
        items << item.toString();
    return items;
}

bool liesWithin(const QString &path, const QString &granted)
{
    // The added slash makes the comparison stop at a folder boundary: "/home/a" covers "/home/a/x"
    // but not "/home/ab". A granted "/" already ends with one.
    return path == granted || path.startsWith(granted.endsWith(u'/') ? granted : granted + u'/');
}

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
    // Cleaning resolves ".." in the text before paths are compared: "/a/b/../c" becomes "/a/c" and
    // so does not count as lying within "/a/b".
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
    // An empty value is taken as no bookmark.
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

void VoiceCommandBookmarks::grantChosenItem(const QString &target)
{
    const std::optional<QString> path = localPathOf(target);
    if (!path)
        return;
    QStringList granted = grantedItems(m_defaults);
    // An item chosen again leaves the list as it is and causes no write.
    if (granted.contains(*path))
        return;
    granted << *path;
    m_defaults.setObject(granted, GrantedItemsKey);
}

bool VoiceCommandBookmarks::isGranted(const QString &target) const
{
    const std::optional<QString> path = localPathOf(target);
    if (!path)
        return false;
    const QStringList granted = grantedItems(m_defaults);
    return std::any_of(
        granted.cbegin(), granted.cend(), [&path](const QString &item) { return liesWithin(*path, item); });
}

void VoiceCommandBookmarks::bookmarkCommandTarget(const QString &target)
{
    if (!localPathOf(target)) {
        m_defaults.removeObjectForKey(target);
        return;
    }
    if (isGranted(target))
        writeBookmark(target);
}
