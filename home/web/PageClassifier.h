#pragma once

#include <QUrl>

class DeviceConfigManger;
class LocalHtmlManager;

// What a page is, by its main frame's address: one of our own local pages, a page of a
// web tab that the device configuration names, or anything else. The page token and the
// page requests are given by this.
class PageClassifier
{
public:
    enum class Kind { LocalPage, ConfiguredTab, Foreign };

    PageClassifier(const DeviceConfigManger &config, const LocalHtmlManager &pages);

    Kind classify(const QUrl &url) const;
    // The local "deskloom_old" package, and configured tabs whose address holds "pavex",
    // by origin (never by a query that merely mentions it).
    bool receivesToken(const QUrl &url) const;

private:
    // The package folder of a local page inside the pages folder; empty for any other address.
    QString localPackage(const QUrl &url) const;
    bool isConfiguredOrigin(const QUrl &url, bool pavexOnly) const;

    const DeviceConfigManger &m_config;
    const LocalHtmlManager &m_pages;
};
