#include "home/web/NavigationRules.h"

#include "base/storage/ServiceSettings.h"
#include "device/config/DeviceConfigManger.h"
#include "home/web/DownloadFileManager.h"

#include <QUrl>

namespace
{

// An empty address would match every navigation.
bool containsNonEmpty(const QString &address, const QString &part)
{
    return !part.isEmpty() && address.contains(part);
}

// The page's own address, wherever in it the fragment points; an address that merely
// mentions it, in its query for one, is another page.
bool isAddressOf(const QString &address, const QString &page)
{
    if (page.isEmpty())
        return false;
    const qsizetype fragment = address.indexOf(QLatin1Char('#'));
    return QStringView(address).left(fragment < 0 ? address.size() : fragment)
        == QUrl(page).adjusted(QUrl::RemoveFragment).toString(QUrl::FullyEncoded);
}

} // namespace

NavigationRules::NavigationRules(const DeviceConfigManger &config, const ServiceSettings &settings)
    : m_config(config)
    , m_settings(settings)
{
}

NavigationRules::Action NavigationRules::decide(const QString &address) const
{
    if (address.startsWith(QLatin1String("blob:")))
        return Action::ReadBlob;
    if (address.contains(QLatin1String("download")) || DownloadFileManager::isDownload(address))
        return Action::Download;
    if (address == QLatin1String("about:blank"))
        return Action::Cancel;
    if (isAddressOf(address, m_config.getUserManualUrl())
        || containsNonEmpty(address, m_settings.value(QStringLiteral("web/vendorDomain"))))
        return Action::OpenExternally;
    return Action::Allow;
}
