#pragma once

#include <QString>

#include <optional>

class UserDefaults;

// The items voice commands may open, each an entry of the user defaults whose key is the
// target text exactly as a command stores it ("file://" and the path, unescaped) and whose
// value is the item's path. Safe on any thread.
class VoiceCommandBookmarks
{
public:
    explicit VoiceCommandBookmarks(UserDefaults &defaults);

    // The path of a "file://" target or of an absolute path; nothing for anything else.
    static std::optional<QString> localPathOf(const QString &target);

    // Stores the bookmark of a local target; false when the target names no local path.
    bool writeBookmark(const QString &target);
    // The stored path of the target; nothing when there is no bookmark.
    std::optional<QString> bookmarkPath(const QString &target) const;

    // Remembers an item the user chose in the application's own chooser: only such items,
    // and what lies inside a chosen folder, become the targets of the user's commands.
    void grantChosenItem(const QString &target);
    bool isGranted(const QString &target) const;
    // The bookmark of a user's command target: written for a chosen local item, removed for a
    // target that names no local path (a web address); any other entry is left as it is, so
    // a page cannot replace the bookmarks of the application scan.
    void bookmarkCommandTarget(const QString &target);

private:
    UserDefaults &m_defaults;
};
