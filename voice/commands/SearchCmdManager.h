#pragma once

#include "voice/commands/SearchCmdModel.h"
#include "voice/commands/VoiceCommandBookmarks.h"

#include <QJsonArray>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QThreadPool>

#include <functional>
#include <optional>

class LanguageManger;
class LocalizedStringTables;
class MainWindowAccess;
class MKeyManager;
class OrvSqliteOperation;
class UserDefaults;

namespace platform
{
class ApplicationsDirectory;
class FileDialogs;
class Workspace;
} // namespace platform

// Voice commands: a recognised text opens an installed application whose phrase matches
// and a user-defined command's target whose keyword matches, else it becomes a web
// search. Also opens the M key's file, and serves the pages' file chooser and the list of
// installed applications. Main thread, except that a scan runs on a worker thread.
class SearchCmdManager
{
public:
    struct Dependencies {
        MKeyManager &keys;
        LanguageManger &language;
        LocalizedStringTables &stringTables;
        OrvSqliteOperation &database;
        UserDefaults &defaults;
        platform::Workspace &workspace;
        platform::FileDialogs &fileDialogs;
        platform::ApplicationsDirectory &applications;
        // The chooser's parent window.
        MainWindowAccess &mainWindow;
    };

    // Applications, each {"iconPath": its desktop entry, "name": its name, "checked": 1}.
    using PageList = QJsonArray;

    static SearchCmdManager &sharedSearchCmdManager();

    explicit SearchCmdManager(const Dependencies &dependencies);
    SearchCmdManager(const SearchCmdManager &) = delete;
    SearchCmdManager &operator=(const SearchCmdManager &) = delete;

    void requestMatchingCmd(const QString &text);
    // Opens a web address (cmdType "2") or the bookmarked item of a target; true only when
    // something opened.
    bool openFileWithCmdPath(const std::optional<QString> &target, const QString &cmdType);
    // Opens the file or folder of MKeyManager's fileUrl (a path or a file URL) with its
    // default application; nothing when none is chosen or it no longer exists.
    void openFile();
    // One file or folder, window-modal on the main window; chosen gets "file://" and the
    // path, unescaped, which is kept as chosen by the user. A cancelled chooser calls nothing.
    void openFileCallback(std::function<void(bool chosen, const QString &target)> chosen);
    // The bookmark rule of a target a page gives a user's command (VoiceCommandBookmarks).
    void bookmarkCommandTarget(const QString &target);

    // Scans the installed applications on a worker thread, writes a bookmark for each,
    // replaces myApplist, then hands the page list to finished on the main thread.
    void getinstalledAppList(std::function<void(const PageList &)> finished);
    // The same scan on the calling thread; each entry also carries "icon": "".
    PageList getinstalledAppList();

    // The application records of the last completed scan; empty until one completes.
    QList<SearchCmdModel> myApplist() const;
    void setMyApplist(const QList<SearchCmdModel> &applications);
    // Appends one record to the application records.
    void requestCreateMyAppListCmd(const SearchCmdModel &application);

private:
    struct ScanResult {
        PageList pageList;
        QList<SearchCmdModel> applications;
    };

    ScanResult scanApplications();
    bool openLocalItem(const QString &path);
    void openWebSearch(const QString &text);

    Dependencies m_dependencies;
    VoiceCommandBookmarks m_bookmarks;
    // Replaced whole, so a command reads either the previous list or the new one.
    mutable QMutex m_applistMutex;
    QList<SearchCmdModel> m_applist;
    // Queued answers of a scan die with it.
    QObject m_answerContext;
    // Last: its destruction waits for a running scan, which uses the members above.
    QThreadPool m_scanThread;
};
