/*
 * Declares the web-engine side of the page container and secondary window interfaces, so that the
 * code using them depends on the makers alone.
 */
#pragma once

#include "home/bridge/HomeContentView.h"
#include "home/ports/PageContainers.h"
#include "home/ports/SecondaryPageWindow.h"
#include "home/window/AppOtherSettingWindow.h"

// A main-window page in the web engine: a page container with the full bridge.
class WebPageContainer : public PageContainer
{
public:
    WebPageContainer(const HomeContentView::Neighbours &neighbours, QWidget *parent);

    void loadPage(const QUrl &url, int timeoutMs) override;
    // The address last given to loadPage, empty before the first load.
    QUrl pageUrl() const override { return m_url; }
    ScriptHost &scriptHost() override;
    void setNavigationTakeover(std::function<bool(const QUrl &)> takeover) override;

    HomeContentView &contentView() const { return *m_content; }

private:
    // A child widget, deleted by Qt together with the container.
    HomeContentView *m_content;
    QUrl m_url;
};

// Makes containers that all share one set of neighbours.
class WebPageContainers : public PageContainerMaker
{
public:
    explicit WebPageContainers(const HomeContentView::Neighbours &neighbours);
    PageContainer *makePageContainer(QWidget *parent) override;

private:
    HomeContentView::Neighbours m_neighbours;
};

// The secondary windows as AppOtherSettingWindow instances.
class OtherSettingWindows : public SecondaryPageWindowMaker
{
public:
    explicit OtherSettingWindows(const AppOtherSettingWindow::Neighbours &neighbours);
    // Each call makes a new window, owned by the caller.
    std::unique_ptr<SecondaryPageWindow> makeSecondaryWindow() override;

private:
    AppOtherSettingWindow::Neighbours m_neighbours;
};
