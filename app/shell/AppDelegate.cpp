/*
 * Runs the start-up sequence once, then turns later events into window, session and log changes.
 * Preferences and cache are settled first, the output goes to the log next, and only a usable web
 * engine lets the window, device configurations, network requests and status item follow. The
 * network part is a chain of callbacks: host race, language list, device links. Callbacks handed
 * to the services and the platform hold a QPointer, so one that fires after this object is gone
 * does nothing. m_homeWc is null until the window is made and again after closeMainWindow().
 */
#include "app/shell/AppDelegate.h"

#include "app/shell/StartupServices.h"
#include "app/shell/UiLanguageList.h"
#include "base/session/RVUserInfoData.h"
#include "base/storage/AppPaths.h"
#include "base/storage/UserDefaults.h"
#include "base/util/AppLog.h"
#include "base/util/DateTimeText.h"
#include "base/util/NotificationCenter.h"
#include "base/util/NotificationNames.h"
#include "base/util/VersionCompare.h"
#include "home/window/HomeWindowController.h"
#include "platform/PlatformServices.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <optional>

namespace
{

const char *const StoredVersionKey = "kStoredVersionKey";
const char *const LogFileHeader = "macOS 日志\n\n";

// Why the log file of this launch could not be made with its header; nothing when it was,
// or was there already.
std::optional<QString> createLogFile(const QString &path)
{
    QFile file(path);
    // An existing file is kept as it is, so the header is written at most once per path.
    if (file.exists())
        return std::nullopt;
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    // Owner-only access is set while the file is still empty, before any log text goes in.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // The header waits in a buffer: only the flush shows a full disk.
    const QByteArray header(LogFileHeader);
    // The header is 14 bytes in UTF-8 (6 for "macOS ", 6 for the two characters, 2 line feeds);
    // any other count, such as -1 on error, is a failure.
    if (file.write(header) != header.size() || !file.flush())
        return file.errorString();
    return std::nullopt;
}

} // namespace

// ApplicationRoot builds this object before some of those that homeView refers to, so nothing may
// be called through them here.
AppDelegate::AppDelegate(StartupServices &services, platform::Services &platform, UserDefaults &defaults,
    RVUserInfoData &session, const HomeViewController::Neighbours &homeView)
    : m_services(services)
    , m_platform(platform)
    , m_defaults(defaults)
    , m_session(session)
    , m_homeView(homeView)
{
}

// Defined here because the header only declares HomeWindowController, and unique_ptr needs the
// whole type to delete it.
AppDelegate::~AppDelegate() = default;

QWidget *AppDelegate::mainWindow() const
{
    return m_homeWc ? m_homeWc->window() : nullptr;
}

bool AppDelegate::applicationDidFinishLaunching()
{
    checkAndClearCacheIfNeeded();
    redirectNSlogToDocumentFolder();
    reportStoredFileProblems();
    // Comes after the log redirection so that the refusal reaches the log, and before anything
    // that makes a page.
    if (!webEngineCanRun())
        return false;
    keyboardEnentAndCheckSystemAuthorize();
    reachability();
    initWindowController();
    // Configurations are asked for before nodeServerSelection(), whose chain ends by starting the
    // device links.
    m_services.loadDeviceConfigurations(AppPaths::resourcePath(QStringLiteral("DeviceConfigs")));
    nodeServerSelection();
    addStatusItem();
    setttingBootUpAction();
    NotificationCenter::defaultCenter().addObserver(
        QString::fromLatin1(NotificationName::OpenApp), this, [this](const QVariant &) { openApp(); });
    return true;
}

bool AppDelegate::webEngineCanRun()
{
    const std::optional<QString> refusal = m_services.webEngineRefusal();
    if (!refusal)
        return true;
    // Both: the log keeps it, and whoever started the application sees it at once.
    AppLog("%s", qUtf8Printable(*refusal));
    m_platform.stdio->writeToOriginalError(*refusal);
    return false;
}

void AppDelegate::checkAndClearCacheIfNeeded()
{
    const QString current = QCoreApplication::applicationVersion();
    const QString storedKey = QString::fromLatin1(StoredVersionKey);
    if (m_defaults.loadProblem()) {
        // An unreadable store tells nothing about the version that wrote it.
        AppLog("The preferences could not be read: the cache stays, version %s is recorded", qUtf8Printable(current));
        m_defaults.setString(current, storedKey);
        return;
    }
    // A missing key counts as an older version, so a first launch clears too.
    const bool hasStored = m_defaults.contains(storedKey);
    const QString stored = m_defaults.stringForKey(storedKey);
    // Only a newer version clears: 1.3.0 over a stored 1.2.0 does, while 1.2.0 over 1.3.0 keeps
    // the cache and leaves 1.3.0 recorded.
    if (hasStored && compareVersions(current, stored) <= 0) {
        AppLog("当前版本 %s 与存储版本 %s 一致，无需清理缓存", qUtf8Printable(current), qUtf8Printable(stored));
        return;
    }
    AppLog("检测到新版本 %s > %s，清理缓存...", qUtf8Printable(current), hasStored ? qUtf8Printable(stored) : "无");
    clearAllCache();
}

void AppDelegate::clearAllCache()
{
    // No web profile exists yet at this point, so its folders can simply go.
    QDir(AppPaths::webProfileStorageDirectory()).removeRecursively();
    QDir(AppPaths::webProfileCacheDirectory()).removeRecursively();
    m_defaults.removePersistentDomain();
    m_services.preferencesCleared();
    m_services.clearWebTabTable();
    // Written after the domain is removed, which would take it away; without it the next launch
    // would clear everything again.
    m_defaults.setString(QCoreApplication::applicationVersion(), QString::fromLatin1(StoredVersionKey));
    m_defaults.synchronize();
}

void AppDelegate::redirectNSlogToDocumentFolder()
{
    const QString folder = AppPaths::documentsDirectory() + QLatin1String("/Log");
    const QString path = folder + QLatin1String("/DESKLOOM-") + rv_getCurrentDateString() + QLatin1String(".log");
    platform::StdioRedirect &stdio = *m_platform.stdio;

    if (!AppPaths::makePrivateDirectory(folder))
        stdio.writeToOriginalError(QLatin1String("Cannot create the log file ") + path);
    else if (const std::optional<QString> failure = createLogFile(path))
        stdio.writeToOriginalError(QStringLiteral("Cannot create the log file %1: %2").arg(path, *failure));
    // The path is stored, and the redirection below still tried, even when the file could not be
    // made: a log failure does not end the launch.
    m_session.setLogFilepath(path);

    if (stdio.standardOutputIsTerminal()) {
        AppLog("已经连接Xcode");
        return;
    }
    if (!stdio.redirectToFile(path))
        stdio.writeToOriginalError(QLatin1String("Cannot send the output to the log file ") + path);
}

void AppDelegate::reportStoredFileProblems()
{
    // The stores are read before the log file exists, so their lines wait until now.
    if (const std::optional<QString> &problem = m_defaults.loadProblem())
        AppLog("%s", qUtf8Printable(*problem));
    // Passing the text through "%s" keeps a percent sign in it from being read as a format.
    for (const QString &problem : m_services.storedFileProblems())
        AppLog("%s", qUtf8Printable(problem));
}

void AppDelegate::keyboardEnentAndCheckSystemAuthorize()
{
    m_services.checkPermissionsAndStartEventTap();
}

void AppDelegate::reachability()
{
    QPointer<AppDelegate> self(this);
    m_platform.reachability->startMonitoring([self](int status) {
        if (self)
            self->reachabilityStatusChanged(status);
    });
}

void AppDelegate::reachabilityStatusChanged(int status)
{
    switch (status) {
    case -1:
        AppLog("未知网络");
        break;
    case 0:
        AppLog("没有网络(断网)");
        break;
    case 1:
        AppLog("手机自带网络");
        break;
    case 2:
        AppLog("WIFI");
        break;
    default:
        break;
    }
    // Stored for unlisted codes too: 5 logs nothing but still becomes the session's network
    // status.
    m_session.setNetStatus(status);
}

void AppDelegate::initWindowController()
{
    m_homeWc = std::make_unique<HomeWindowController>(m_homeView);
    m_homeWc->showWindow();
}

void AppDelegate::closeMainWindow()
{
    m_homeWc.reset();
}

void AppDelegate::nodeServerSelection()
{
    m_services.requestOcrToken();
    QPointer<AppDelegate> self(this);
    m_services.raceHosts([self] {
        if (self)
            self->getUiLanguageList();
    });
}

void AppDelegate::getUiLanguageList()
{
    QPointer<AppDelegate> self(this);
    m_services.requestUiLanguageList(
        [self](const QVariantMap &reply) {
            if (!self)
                return;
            // A reply without a usable list leaves the current one in place.
            if (const auto list = uiLanguageListFromReply(reply))
                self->m_services.setUiLanguageList(*list);
            self->startDeviceLinks();
        },
        [self] {
            if (!self)
                return;
            AppLog("请求app UI 语言列表失败");
            // A failed list request starts the links as well, so devices do not depend on that
            // answer.
            self->startDeviceLinks();
        });
}

void AppDelegate::startDeviceLinks()
{
    m_services.startDeviceLinks();
}

void AppDelegate::addStatusItem()
{
    QPointer<AppDelegate> self(this);
    auto open = [self] {
        if (self)
            self->openApp();
    };
    auto exit = [self] {
        if (self)
            self->exitApp();
    };
    std::vector<platform::StatusItem::MenuEntry> menu {
        { m_services.localizedString(QStringLiteral("打开Morva AI")), open },
        { m_services.localizedString(QStringLiteral("退出Morva AI")), exit },
    };
    const bool shown = m_platform.statusItem->show(QStringLiteral("Morva AI"),
        AppPaths::resourcePath(QStringLiteral("images/icon_t_g.png")), std::move(menu), open);
    // Without a status area the launch goes on; applicationLaunchedAgain() is then the way back to
    // a hidden window.
    if (!shown)
        AppLog("The desktop has no status area; launching the application again shows its window");
}

void AppDelegate::setttingBootUpAction()
{
    selfStartUponStartup(m_services.bootUpSwitch());
}

void AppDelegate::selfStartUponStartup(bool enable)
{
    if (m_platform.loginItem->setEnabled(enable) == platform::LoginItem::Result::Failed)
        AppLog("SMLoginItemSetEnabled failed!");
}

void AppDelegate::openApp()
{
    if (m_homeWc)
        m_homeWc->bringToFront();
}

void AppDelegate::exitApp()
{
    // Only asks the event loop to end; the main window goes later, in ApplicationRoot's
    // destructor.
    QCoreApplication::quit();
}

bool AppDelegate::applicationShouldHandleReopen(bool hasVisibleWindows)
{
    AppLog("The application was opened again (visible window: %d)", hasVisibleWindows ? 1 : 0);
    if (!hasVisibleWindows)
        openApp();
    return true;
}

void AppDelegate::applicationLaunchedAgain()
{
    // A minimised window shows nothing of itself.
    const QMainWindow *window = m_homeWc ? m_homeWc->window() : nullptr;
    // Qt still reports a minimised window as visible, so isVisible() alone would give true for it
    // and both tests are needed.
    const bool hasVisibleWindows = window && window->isVisible() && !window->isMinimized();
    // openApp() runs once either way: inside this call when nothing shows, below when the window
    // does.
    applicationShouldHandleReopen(hasVisibleWindows);
    // Unlike a dock, the desktop does not raise an application opened again: a shown window may lie under others.
    if (hasVisibleWindows)
        openApp();
}
