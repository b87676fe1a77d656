/*
 * Judges a local file by its resolved path under the pages folder and a web address by its origin
 * among the configured tabs. classify() and receivesToken() share these two checks, but the token
 * test is narrower: of the local packages only deskloom_old passes, and a tab's address has to
 * hold "pavex".
 */
#include "home/web/PageClassifier.h"

#include "device/config/DeviceConfigManger.h"
#include "home/web/LocalHtmlManager.h"

#include <QDir>
#include <QFileInfo>

namespace
{

bool sameOrigin(const QUrl &a, const QUrl &b)
{
    // A missing port counts as the scheme's default, so an https address with 443 written out
    // equals one without a port.
    return a.scheme() == b.scheme() && a.host().compare(b.host(), Qt::CaseInsensitive) == 0
        && a.port(a.scheme() == QLatin1String("https") ? 443 : 80)
        == b.port(b.scheme() == QLatin1String("https") ? 443 : 80);
}

bool isWebAddress(const QUrl &url)
{
    return (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http")) && !url.host().isEmpty();
}

} // namespace

PageClassifier::PageClassifier(const DeviceConfigManger &config, const LocalHtmlManager &pages)
    : m_config(config)
    , m_pages(pages)
{
}

PageClassifier::Kind PageClassifier::classify(const QUrl &url) const
{
    if (!localPackage(url).isEmpty())
        return Kind::LocalPage;
    if (isConfiguredOrigin(url, false))
        return Kind::ConfiguredTab;
    return Kind::Foreign;
}

bool PageClassifier::receivesToken(const QUrl &url) const
{
    return localPackage(url) == QLatin1String("deskloom_old") || isConfiguredOrigin(url, true);
}

QString PageClassifier::localPackage(const QUrl &url) const
{
    if (!url.isLocalFile() || !url.host().isEmpty())
        return {};
    // Canonical paths have links and ".." resolved, and are empty for files that do not exist.
    const QString root = QFileInfo(m_pages.pagesDirectory()).canonicalFilePath();
    const QString page = QFileInfo(url.toLocalFile()).canonicalFilePath();
    // The added slash keeps a neighbouring folder such as pages2 from matching pages.
    if (root.isEmpty() || page.isEmpty() || !page.startsWith(root + QLatin1Char('/')))
        return {};
    // With root /r/pages, the page /r/pages/common/index.html is cut to common/index.html, whose
    // first section is common.
    return page.mid(root.size() + 1).section(QLatin1Char('/'), 0, 0);
}

bool PageClassifier::isConfiguredOrigin(const QUrl &url, bool pavexOnly) const
{
    if (!isWebAddress(url))
        return false;
    for (const QJsonObject &tab : m_config.getDeviceTabs()) {
        const QString address = tab.value(QStringLiteral("url")).toString();
        const QUrl tabUrl(address);
        if (!isWebAddress(tabUrl) || !sameOrigin(url, tabUrl))
            continue;
        // The configured address is searched, not the visited one. A tab that fails does not end
        // the loop, since a later one may have the same origin.
        if (!pavexOnly
            || tabUrl.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment).toString().contains(QLatin1String("pavex")))
            return true;
    }
    return false;
}
