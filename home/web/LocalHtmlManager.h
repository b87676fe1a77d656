#pragma once

#include <QString>
#include <QUrl>

class DeviceConfigManger;

// The file addresses of the local page packages ("deskloom_new", "deskloom_old", "common",
// "deskloom_test", each with its "index.html") in the resources' "pages" folder; a page
// inside a package is chosen by the address's fragment.
class LocalHtmlManager
{
public:
    static LocalHtmlManager &sharedLocalHtmlManager();

    // pagesDirectory: the folder that holds the packages.
    LocalHtmlManager(const DeviceConfigManger &config, const QString &pagesDirectory);

    // 0 the device home page, 1 "/settings", 2 "/service", 3 "/feedback", 4 "/navTab",
    // 5 "/permission", any other the common package without a route.
    QUrl deviceUrl(uint index) const;
    // The common package's "/noDevice" page.
    QUrl noDevicePaths() const;
    // Whether the address is the common package's "/settings" page.
    bool isSettingsPage(const QUrl &url) const;
    // The device home page's "#/device" address as text.
    QString devicePaths() const;

    QString pagesDirectory() const { return m_pagesDirectory; }
    // The package of the device home page: "deskloom_new" for models with button
    // configurations, else "deskloom_old".
    QString devicePackage() const;

private:
    // A file address without a path when the package's page is missing.
    QUrl pageUrl(const QString &package, const QString &fragment) const;
    QString indexPath(const QString &package) const;

    const DeviceConfigManger &m_config;
    QString m_pagesDirectory;
};
