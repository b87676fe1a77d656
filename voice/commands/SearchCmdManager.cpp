/*
 * Turns a recognised text into an opened application, file or web page. The text is cleaned,
 * compared with the scanned application records and then with the command rows of the database,
 * and becomes a web search when neither matches. A command's local target is opened only through
 * its bookmark, which the application scan writes for what it finds and bookmarkCommandTarget for
 * what a page asks. The scan replaces the record list that commands read, so a mutex guards that
 * list.
 */
#include "voice/commands/SearchCmdManager.h"

#include "base/prefs/LanguageManger.h"
#include "base/prefs/NepLocalizedString.h"
#include "base/storage/OrvSqliteOperation.h"
#include "base/storage/OrvSqliteTables.h"
#include "base/util/AppLog.h"
#include "base/util/DateTimeText.h"
#include "base/util/SharedInstance.h"
#include "base/util/TextConversions.h"
#include "device/config/MKeyManager.h"
#include "platform/ApplicationsDirectory.h"
#include "platform/FileDialogs.h"
#include "platform/Workspace.h"
#include "ui/MainWindowAccess.h"
#include "voice/commands/CommandAddresses.h"

#include <QFileInfo>
#include <QJsonObject>
#include <QUrl>

namespace
{

const QString WebAddressType = QStringLiteral("2");
const QString ApplicationType = QStringLiteral("file");
const QString FileScheme = QStringLiteral("file://");

// Either text contains the other; an empty phrase matches nothing.
bool phraseMatches(const QString &text, const std::optional<QString> &phrase)
{
    // Containment counts both ways: with the phrase "打开微信", both the longer text "请打开微信" and the
    // shorter "微信" match. Every phrase contains an empty text, so the caller has to drop empty
    // texts first.
    return phrase && !phrase->isEmpty() && (text.contains(*phrase) || phrase->contains(text));
}

void logOpening(bool opened)
{
    if (opened)
        AppLog("应用程序已成功打开");
    else
        AppLog("无法打开应用程序");
}

// Nothing when the text is no absolute address.
std::optional<QUrl> addressOf(const QString &encoded)
{
    // The text is already percent-encoded ASCII, so the Latin-1 conversion loses nothing. Strict
    // mode rejects malformed input where the tolerant mode would try to repair it.
    const QUrl url = QUrl::fromEncoded(encoded.toLatin1(), QUrl::StrictMode);
    if (!url.isValid() || url.isRelative())
        return std::nullopt;
    return url;
}

} // namespace

SearchCmdManager &SearchCmdManager::sharedSearchCmdManager()
{
    return SharedInstance<SearchCmdManager>::get();
}

SearchCmdManager::SearchCmdManager(const Dependencies &dependencies)
    : m_dependencies(dependencies)
    , m_bookmarks(dependencies.defaults)
{
    // With a single worker, queued scans run one after another in the order requested, so an
    // earlier one cannot overwrite the records of a later one.
    m_scanThread.setMaxThreadCount(1);
}

void SearchCmdManager::requestMatchingCmd(const QString &text)
{
    AppLog("命令内容===%s", qUtf8Printable(text));
    const std::optional<QString> cleaned = deleteCharacters(text);
    // An empty text must stop here: it would match the first application that has a phrase.
    if (!cleaned || cleaned->isEmpty())
        return;
    AppLog("命令内容===%s", qUtf8Printable(*cleaned));

    bool matched = false;
    // The loop runs over a copy of the records, so the mutex is not held while an application is
    // being opened. The first match in list order wins.
    for (const SearchCmdModel &application : myApplist()) {
        if (phraseMatches(*cleaned, application.customCmd)) {
            // customName is the very text the scan used as the bookmark key, so the lookup finds
            // the application's path.
            logOpening(openFileWithCmdPath(application.customName, ApplicationType));
            // Set whether or not the opening succeeded: a phrase that matched but whose item could
            // not be opened does not fall back to a web search.
            matched = true;
            break;
        }
    }
    // A text may open both an application and a command's target.
    const QList<SearchCmdModel> commands
        = m_dependencies.database.selectAllDataBaseWithtableName<SearchCmdModel>(OrvSqliteTables::CustomizeCmdList);
    for (const SearchCmdModel &command : commands) {
        if (phraseMatches(*cleaned, command.keyword)) {
            // A row without a keyword type passes an empty type, which is not "2", so its content
            // is treated as a local target and needs a bookmark.
            logOpening(openFileWithCmdPath(command.content, command.keywordType.value_or(QString())));
            matched = true;
            break;
        }
    }
    if (!matched)
        openWebSearch(*cleaned);
}

bool SearchCmdManager::openFileWithCmdPath(const std::optional<QString> &target, const QString &cmdType)
{
    if (!target)
        return false;
    AppLog("打开：%s", qUtf8Printable(*target));
    if (cmdType == WebAddressType) {
        const std::optional<QUrl> url = addressOf(CommandAddresses::webCommandAddress(*target));
        return url && m_dependencies.workspace.openURL(*url);
    }
    const std::optional<QString> path = m_bookmarks.bookmarkPath(*target);
    if (!path) {
        AppLog("!bookmarkData");
        return false;
    }
    return openLocalItem(*path);
}

void SearchCmdManager::openFile()
{
    const QString fileUrl = m_dependencies.keys.fileUrl();
    if (fileUrl.isEmpty())
        return;
    // The key's file comes from the device settings and is turned into a path directly, with no
    // bookmark involved.
    const std::optional<QString> path = VoiceCommandBookmarks::localPathOf(fileUrl);
    if (!path) {
        AppLog("The item chosen for the key is no local path");
        return;
    }
    openLocalItem(*path);
}

void SearchCmdManager::openFileCallback(std::function<void(bool chosen, const QString &target)> chosen)
{
    platform::FileDialogRequest request;
    request.prompt = NepLocalizedString::nepAppLocalizedString(
        QStringLiteral("打开"), m_dependencies.language, m_dependencies.stringTables);
    request.chooseFiles = true;
    request.chooseFolders = true;
    request.parent = m_dependencies.mainWindow.mainWindow();
    m_dependencies.fileDialogs.chooseOpenItem(request, [this, chosen = std::move(chosen)](std::optional<QString> path) {
        if (!path)
            return;
        // The grant is recorded before the callback runs, so a bookmarkCommandTarget call made
        // from the callback already finds the item granted.
        m_bookmarks.grantChosenItem(FileScheme + *path);
        if (chosen)
            chosen(true, FileScheme + *path);
    });
}

void SearchCmdManager::bookmarkCommandTarget(const QString &target)
{
    m_bookmarks.bookmarkCommandTarget(target);
}

void SearchCmdManager::getinstalledAppList(std::function<void(const PageList &)> finished)
{
    m_scanThread.start([this, finished = std::move(finished)] {
        const ScanResult result = scanApplications();
        // The records are replaced before the answer is queued, so by the time finished runs,
        // commands already match against the new scan.
        setMyApplist(result.applications);
        // The call is queued to the thread m_answerContext lives on, the one that constructed the
        // manager. It is dropped if that object is destroyed first.
        QMetaObject::invokeMethod(
            &m_answerContext,
            [finished, pageList = result.pageList] {
                if (finished)
                    finished(pageList);
            },
            Qt::QueuedConnection);
    });
}

SearchCmdManager::PageList SearchCmdManager::getinstalledAppList()
{
    AppLog("当前时间：%s", qUtf8Printable(rv_getCurrentDateString()));
    const ScanResult result = scanApplications();
    setMyApplist(result.applications);
    PageList pageList;
    for (const QJsonValue &entry : result.pageList) {
        // toObject gives a copy, so the entry with the icon has to be appended to a new array;
        // changing it would not touch the scan's result.
        QJsonObject withIcon = entry.toObject();
        withIcon.insert(QStringLiteral("icon"), QString());
        pageList.append(withIcon);
    }
    AppLog("结束时间：%s", qUtf8Printable(rv_getCurrentDateString()));
    return pageList;
}

QList<SearchCmdModel> SearchCmdManager::myApplist() const
{
    // The lock covers the copying of the list; the caller then reads its own copy without it.
    QMutexLocker lock(&m_applistMutex);
    return m_applist;
}

void SearchCmdManager::setMyApplist(const QList<SearchCmdModel> &applications)
{
    QMutexLocker lock(&m_applistMutex);
    m_applist = applications;
}

void SearchCmdManager::requestCreateMyAppListCmd(const SearchCmdModel &application)
{
    // The added record lasts until the next scan or setMyApplist, which replace the whole list. No
    // bookmark is written here, so its target needs one from elsewhere to open.
    QMutexLocker lock(&m_applistMutex);
    m_applist.append(application);
}

SearchCmdManager::ScanResult SearchCmdManager::scanApplications()
{
    ScanResult result;
    for (const platform::InstalledApplication &application : m_dependencies.applications.installedApplications()) {
        result.pageList.append(QJsonObject {
            { QStringLiteral("iconPath"), application.path },
            { QStringLiteral("name"), application.name },
            { QStringLiteral("checked"), 1 },
        });
        SearchCmdModel record;
        record.cmdType = ApplicationType;
        // An application named "Firefox" gets the phrase "打开Firefox", which the bare text
        // "Firefox" matches too, because phraseMatches looks both ways.
        record.customCmd = QStringLiteral("打开") + application.name;
        record.customName = FileScheme + application.path;
        m_bookmarks.writeBookmark(*record.customName);
        result.applications << record;
    }
    return result;
}

bool SearchCmdManager::openLocalItem(const QString &path)
{
    // A bookmark can outlive its item, for instance after an application was uninstalled.
    if (!QFileInfo::exists(path)) {
        AppLog("The item of the command no longer exists");
        return false;
    }
    // A desktop entry is launched as an application; handed to openFile it would be treated as a
    // document.
    if (path.endsWith(QLatin1String(".desktop"))) {
        QString error;
        const bool launched = m_dependencies.workspace.launchApplication(path, error);
        if (!launched)
            AppLog("%s", qUtf8Printable(error));
        return launched;
    }
    return m_dependencies.workspace.openFile(path);
}

void SearchCmdManager::openWebSearch(const QString &text)
{
    // The spoken text is escaped and the prefix keeps its delimiters, so "a&b" is searched as
    // "a%26b" and stays one parameter.
    const QString address = CommandAddresses::searchAddress(m_dependencies.language.searchEngine(), text);
    AppLog("转码url:%s", qUtf8Printable(address));
    if (const std::optional<QUrl> url = addressOf(address))
        m_dependencies.workspace.openURL(*url);
}
