#pragma once

#include <QUrl>
#include <QWidget>

#include <functional>

class ScriptHost;

// One page of the main window: a view that loads an address and runs the usage events.
class PageContainer : public QWidget
{
public:
    using QWidget::QWidget;

    // timeoutMs: how long the load may take before it is stopped; 0 for no limit.
    virtual void loadPage(const QUrl &url, int timeoutMs) = 0;
    // The address asked for last.
    virtual QUrl pageUrl() const = 0;
    virtual ScriptHost &scriptHost() = 0;
    // The page's navigations to addresses for which takeover answers true do not load here.
    virtual void setNavigationTakeover(std::function<bool(const QUrl &)> takeover) = 0;
};

// Makes the main window's page containers.
class PageContainerMaker
{
public:
    virtual ~PageContainerMaker() = default;
    virtual PageContainer *makePageContainer(QWidget *parent) = 0;
};
