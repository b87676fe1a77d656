#include "home/web/HomeWebProfile.h"

#include "base/util/SharedInstance.h"

#include <QWebEngineProfile>

HomeWebProfile &HomeWebProfile::sharedHomeWebProfile()
{
    return SharedInstance<HomeWebProfile>::get();
}

HomeWebProfile::HomeWebProfile(const QString &storageDirectory, const QString &cacheDirectory)
    : m_storageDirectory(storageDirectory)
    , m_cacheDirectory(cacheDirectory)
{
}

HomeWebProfile::~HomeWebProfile() = default;

QWebEngineProfile &HomeWebProfile::profile()
{
    if (!m_profile) {
        m_profile = std::make_unique<QWebEngineProfile>(QStringLiteral("deskloom"));
        m_profile->setPersistentStoragePath(m_storageDirectory);
        m_profile->setCachePath(m_cacheDirectory);
        m_profile->setPersistentCookiesPolicy(QWebEngineProfile::AllowPersistentCookies);
        m_profile->setHttpUserAgent(
            m_profile->httpUserAgent() + QLatin1Char(' ') + QLatin1String(UserAgentApplicationName));
    }
    return *m_profile;
}
