/*
 * Turns a page number or a fixed page into the file address of a package's index.html, with the
 * page inside it picked by the fragment. Paths come from indexPath(), which is empty when the
 * package has no index.html, so a missing package shows up as an address without a path and not as
 * an error. devicePackage() asks the configuration each time, so the home page follows a change
 * there.
 */
#include "home/web/LocalHtmlManager.h"

#include "base/util/AppLog.h"
#include "base/util/SharedInstance.h"
#include "device/config/DeviceConfigManger.h"

#include <QDir>
#include <QFileInfo>

namespace
{

const QString CommonPackage = QStringLiteral("common");

struct PageEntry {
    QString package;
    QString fragment;
};

} // namespace

LocalHtmlManager &LocalHtmlManager::sharedLocalHtmlManager()
{
    return SharedInstance<LocalHtmlManager>::get();
}

LocalHtmlManager::LocalHtmlManager(const DeviceConfigManger &config, const QString &pagesDirectory)
    : m_config(config)
    , m_pagesDirectory(pagesDirectory)
{
}

QString LocalHtmlManager::devicePackage() const
{
    return m_config.getButtonsConfigs().isEmpty() ? QStringLiteral("deskloom_old") : QStringLiteral("deskloom_new");
}

QUrl LocalHtmlManager::deviceUrl(uint index) const
{
    // Indexes above 5 keep this start value; index 0 swaps only the package, and 1 to 5 set only
    // the fragment.
    PageEntry entry { CommonPackage, {} };
    switch (index) {
    case 0:
        entry.package = devicePackage();
        break;
    case 1:
        entry.fragment = QStringLiteral("/settings");
        break;
    case 2:
        entry.fragment = QStringLiteral("/service");
        break;
    case 3:
        entry.fragment = QStringLiteral("/feedback");
        break;
    case 4:
        entry.fragment = QStringLiteral("/navTab");
        break;
    case 5:
        entry.fragment = QStringLiteral("/permission");
        break;
    default:
        break;
    }
    const QUrl url = pageUrl(entry.package, entry.fragment);
    AppLog("device url == %s", qUtf8Printable(url.toString()));
    return url;
}

QUrl LocalHtmlManager::noDevicePaths() const
{
    const QUrl url = pageUrl(CommonPackage, QStringLiteral("/noDevice"));
    AppLog("noDevice url == %s", qUtf8Printable(url.toString()));
    return url;
}

bool LocalHtmlManager::isSettingsPage(const QUrl &url) const
{
    // An empty path must not count as a match: with the common package missing, pageUrl() gives an
    // address whose path is empty too, and the two would compare equal.
    const QString page = indexPath(CommonPackage);
    return url.isLocalFile() && !page.isEmpty() && QDir::cleanPath(url.toLocalFile()) == page
        && url.fragment() == QLatin1String("/settings");
}

QString LocalHtmlManager::devicePaths() const
{
    return QStringLiteral("file://%1#/device").arg(indexPath(devicePackage()));
}

QString LocalHtmlManager::indexPath(const QString &package) const
{
    const QFileInfo page(m_pagesDirectory + QLatin1Char('/') + package + QLatin1String("/index.html"));
    return page.isFile() ? page.absoluteFilePath() : QString();
}

QUrl LocalHtmlManager::pageUrl(const QString &package, const QString &fragment) const
{
    QUrl url;
    url.setScheme(QStringLiteral("file"));
    url.setHost(QString());
    url.setPath(indexPath(package));
    if (!fragment.isEmpty())
        url.setFragment(fragment);
    return url;
}
