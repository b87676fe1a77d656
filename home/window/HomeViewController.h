#pragma once

#include "home/window/HomeMenuView.h"
#include "home/window/HomePageMenuView.h"
#include "home/window/SelectionMonitor.h"
#include "home/window/TagButton.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class CloudConfigurationRefresh;
class DeviceConfigManger;
class FirmwareUpdateWindow;
class FirmwareUpdateWindowMaker;
class LocalHtmlManager;
class NotificationCenter;
class PageContainer;
class PageContainerMaker;
class QPushButton;
class QTimer;
class RVUserInfoData;
class SecondaryPageWindow;
class SecondaryPageWindowMaker;
class SendDataManage;
class ServiceSettings;

// The main window's content: a top bar with the tab strip and the window buttons over a
// page area. Without a mouse the page area shows the no-device page; once a mouse is
// identified it polls the battery and asks for the device token and the model's cloud
// configuration, then builds the tab buttons and one page container per web tab of the
// model from one tab list, and shows the page of the chosen tab. It also holds the
// selection monitor.
class HomeViewController : public QWidget, public HomeTopBarViewDelegate, public HomeMenuViewDelegate
{
public:
    static constexpr int PageAreaTop = 60;

    struct Neighbours {
        DeviceConfigManger &config;
        const LocalHtmlManager &pages;
        // "web/tabLoadTimeoutMs", "device/batteryPollIntervalMs".
        const ServiceSettings &settings;
        RVUserInfoData &session;
        NotificationCenter &notifications;
        CloudConfigurationRefresh &cloud;
        SendDataManage &frames;
        // The Bluetooth LE link's identifier of the mouse; empty when it has none.
        std::function<QString()> bleUuid;
        PageContainerMaker &containers;
        SecondaryPageWindowMaker &secondaryWindows;
        HomeMenuView::Neighbours menu;
        FirmwareUpdateWindowMaker &updateWindows;
        SelectionMonitor::Dependencies selection;
        // The built-in models' "DeviceConfigs" folder.
        QString deviceConfigsPath;
    };

    explicit HomeViewController(const Neighbours &neighbours, QWidget *parent = nullptr);
    // The window's place when not maximised: 0.8 x 0.7 of the main screen, centred; empty
    // without a screen.
    static QRect restoredFrame();
    ~HomeViewController() override;

    // "RefreshViewNotification": builds or clears the connected mouse's tabs and pages.
    void refreshUI();
    void updataDevice();
    void createAiWebviews();
    void topTabAction(qint64 tag) override;
    void refreshWebView();
    void menuOperationWith(qint64 tag) override;
    void rightButtonAction(QObject *sender);
    // "OpenAppNotification": presses the first visible tab after the first.
    void openAI();
    void getPowre();
    // Nothing sends these two: the add button follows the model's tab editing; the device
    // home page in the no-device container.
    void settingAddBtn();
    void loadDeviceWebView();

    HomePageMenuView &topBarView() { return *m_topBarView; }
    HomeMenuView &menuView();
    PageContainer &deviceView() const { return *m_deviceView; }
    const QList<PageContainer *> &webViewList() const { return m_webViewList; }
    // The container on top of the page area: the one the user sees.
    PageContainer *shownContainer() const;
    qint64 tabIndex() const { return m_tabIndex; }
    bool isMax() const { return m_isMax; }
    bool isPolling() const;
    bool isBuildPending() const { return m_buildPending; }
    SelectionMonitor &selectionMonitor() { return m_selectionMonitor; }
    SecondaryPageWindow &otherSetWindow();
    SecondaryPageWindow &addTabWindow();
    FirmwareUpdateWindow &updatetWindow();

    QPushButton *addBtn() const { return m_addBtn; }
    QPushButton *closeBtn() const { return m_closeBtn; }
    QPushButton *maxBtn() const { return m_maxBtn; }
    QPushButton *minBtn() const { return m_minBtn; }
    QPushButton *settingBtn() const { return m_settingBtn; }
    QPushButton *refreshBtn() const { return m_refreshBtn; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void setSubViews();
    void addNotification();
    PageContainer *addContainer();
    // Our settings page, asked for by a page of the main window, opens in the settings window.
    bool openSettingsInTheirWindow(const QUrl &url);
    void placeContainer(QWidget *container) const;
    QUrl tabAddress(const QString &url, const QString &encryptParam) const;
    void devicesJoined(quint64 arrival);
    void showHighlightedTab();
    void clearDevice();
    // A flat button of the top bar with our drawn image "bar_<image>".
    QPushButton *makeBarButton(const QString &name, const QString &image);

    Neighbours m_neighbours;
    QWidget *m_topBgView;
    HomePageMenuView *m_topBarView;
    QWidget *m_pageArea;
    PageContainer *m_deviceView;
    HomeMenuView *m_menuView = nullptr;
    QPushButton *m_addBtn;
    QPushButton *m_refreshBtn;
    QPushButton *m_settingBtn;
    QPushButton *m_minBtn;
    QPushButton *m_maxBtn;
    QPushButton *m_closeBtn;
    QList<PageContainer *> m_webViewList;
    qint64 m_tabIndex = 0;
    QTimer *m_timer;
    SelectionMonitor m_selectionMonitor;
    bool m_isMax = false;
    // One build per arrival: set from the token request until its pages are built.
    bool m_buildPending = false;
    // Counts arrivals and losses, so that a join that ends after a loss builds nothing.
    quint64 m_arrival = 0;
    std::unique_ptr<SecondaryPageWindow> m_addTabWindow;
    std::unique_ptr<SecondaryPageWindow> m_otherSetWindow;
    std::unique_ptr<FirmwareUpdateWindow> m_updatetWindow;
};
