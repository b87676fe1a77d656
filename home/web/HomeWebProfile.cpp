/*
 * Creates the web engine's profile on the first profile() call and returns that same object
 * afterwards. Clearing website data spans two runs: clearWebsiteData() empties what the engine can
 * drop while running and leaves a marker file, and the first profile() call of the next run finds
 * the marker and deletes the page folders.
 */
#include "home/web/HomeWebProfile.h"

#include "base/util/AppLog.h"
#include "base/util/SharedInstance.h"

#include <QDir>
#include <QFile>
#include <QWebEngineCookieStore>
#include <QWebEngineProfile>

namespace
{

// Left in the storage folder when the pages' storage is to go at the next start.
const QString ClearMarker = QStringLiteral("clear-page-storage");
// The engine's folders of the pages' own storage.
const char *const PageStorageFolders[] = { "Local Storage", "Session Storage", "IndexedDB" };

} // namespace

HomeWebProfile &HomeWebProfile::sharedHomeWebProfile()
{
    return SharedInstance<HomeWebProfile>::get();
}

HomeWebProfile::HomeWebProfile(const QString &storageDirectory, const QString &cacheDirectory)
    : m_storageDirectory(storageDirectory)
    , m_cacheDirectory(cacheDirectory)
{
}

// Defined here, where QWebEngineProfile is a complete type, as unique_ptr needs that to delete it.
HomeWebProfile::~HomeWebProfile() = default;

QWebEngineProfile &HomeWebProfile::profile()
{
    if (!m_profile) {
        removeStorageClearedLastRun();
        m_profile = std::make_unique<QWebEngineProfile>(QStringLiteral("deskloom"));
        m_profile->setPersistentStoragePath(m_storageDirectory);
        m_profile->setCachePath(m_cacheDirectory);
        m_profile->setPersistentCookiesPolicy(QWebEngineProfile::AllowPersistentCookies);
        // Inside the first-use branch, so the application's name is appended only once.
        m_profile->setHttpUserAgent(
            m_profile->httpUserAgent() + QLatin1Char(' ') + QLatin1String(UserAgentApplicationName));
    }
    return *m_profile;
}

void HomeWebProfile::clearWebsiteData()
{
    // Comes before the marker is written: if this call creates the profile, it would otherwise use
    // up its own marker.
    QWebEngineProfile &engine = profile();
    engine.clearHttpCache();
    engine.cookieStore()->deleteAllCookies();
    engine.clearAllVisitedLinks();
    // Opening a file for writing does not create missing folders.
    QDir().mkpath(m_storageDirectory);
    QFile marker(QDir(m_storageDirectory).filePath(ClearMarker));
    if (!marker.open(QIODevice::WriteOnly))
        AppLog("The pages' storage cannot be marked for clearing: %s", qUtf8Printable(marker.errorString()));
}

void HomeWebProfile::removeStorageClearedLastRun()
{
    QDir storage(m_storageDirectory);
    if (!storage.exists(ClearMarker))
        return;
    for (const char *folder : PageStorageFolders) {
        QDir pages(storage.filePath(QLatin1String(folder)));
        if (pages.exists() && !pages.removeRecursively())
            AppLog("The pages' storage %s could not be removed", folder);
    }
    storage.remove(ClearMarker);
}
