#pragma once

#include <QString>

#include <memory>

class QWebEngineProfile;

// The one web profile of every page: named and kept on disk (local storage, cookies,
// cache) in the web-profile folders, with the pages' user agent. Made on first use, so
// that nothing starts the web engine before a page is shown.
class HomeWebProfile
{
public:
    static HomeWebProfile &sharedHomeWebProfile();

    HomeWebProfile(const QString &storageDirectory, const QString &cacheDirectory);
    ~HomeWebProfile();
    HomeWebProfile(const HomeWebProfile &) = delete;
    HomeWebProfile &operator=(const HomeWebProfile &) = delete;

    QWebEngineProfile &profile();
    // Clears the cache, the cookies and the visited links now; the pages' local storage,
    // which the engine keeps open while it runs, goes at the next start, before the
    // profile is made.
    void clearWebsiteData();

    // Appended to the engine's own user agent.
    static constexpr const char *UserAgentApplicationName = "Harvoline Customization_Morva";

private:
    void removeStorageClearedLastRun();

    QString m_storageDirectory;
    QString m_cacheDirectory;
    std::unique_ptr<QWebEngineProfile> m_profile;
};
