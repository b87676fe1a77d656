/*
 * Runs the main window's content: a top bar with tab strip and buttons, and below it a stack of
 * page containers. A view refresh drives the device cycle: with a serial number in the session,
 * refreshUI() starts battery polling and two requests, and once both are answered devicesJoined()
 * builds tabs and pages; without one, clearDevice() takes them down. m_arrival tells answers for
 * an earlier mouse from current ones. Page positions and button tags follow the same tab list, so
 * a tag minus FirstTag finds the page. Secondary windows are made at first use.
 */
#include "home/window/HomeViewController.h"

#include "home/window/HomeImages.h"

#include "base/net/HqHTTPRequest.h"
#include "base/session/RVUserInfoData.h"
#include "base/storage/ServiceSettings.h"
#include "base/util/AppLog.h"
#include "base/util/DateTimeText.h"
#include "base/util/JsonFields.h"
#include "base/util/LogExcerpt.h"
#include "base/util/NotificationCenter.h"
#include "base/util/NotificationNames.h"
#include "device/config/CloudConfigurationRefresh.h"
#include "device/config/DeviceConfigManger.h"
#include "device/protocol/SendDataManage.h"
#include "home/ports/FirmwareUpdateWindow.h"
#include "home/ports/PageContainers.h"
#include "home/ports/SecondaryPageWindow.h"
#include "home/web/LocalHtmlManager.h"
#include "home/window/TagButton.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace
{

constexpr int DefaultTabLoadTimeoutMs = 30000;
constexpr int DefaultBatteryPollIntervalMs = 300000;
constexpr int MenuTop = 70;
constexpr int MenuRightInset = 45;
constexpr QSize MenuSize(160, 132);
constexpr QSize BarIconSize(18, 18);

// Four digits at least, padded with zeros: 90 becomes "0x005A". Only the digits are made
// upper-case, the prefix keeps its small x.
QString hex16(quint16 value)
{
    return QStringLiteral("0x") + QStringLiteral("%1").arg(value, 4, 16, QLatin1Char('0')).toUpper();
}

// The reply as logged: the token itself stays out of the log.
QString withoutToken(QJsonObject reply)
{
    // The reply is taken by value, so the caller's object keeps the field that updataDevice()
    // reads the token from.
    reply.remove(QStringLiteral("datas"));
    return QString::fromUtf8(QJsonDocument(reply).toJson(QJsonDocument::Compact));
}

// A tab's address host, lower-case; empty for no address.
QString hostOf(const QString &url)
{
    // An address without a scheme, such as "host/page", is parsed as a path and gives an empty
    // host too.
    return QUrl(url).host().toLower();
}

} // namespace

HomeViewController::HomeViewController(const Neighbours &neighbours, QWidget *parent)
    : QWidget(parent)
    , m_neighbours(neighbours)
    , m_topBgView(new QWidget(this))
    , m_topBarView(new HomePageMenuView(neighbours.config, m_topBgView))
    , m_pageArea(new QWidget(this))
    , m_deviceView(nullptr)
    , m_addBtn(nullptr)
    , m_refreshBtn(nullptr)
    , m_settingBtn(nullptr)
    , m_minBtn(nullptr)
    , m_maxBtn(nullptr)
    , m_closeBtn(nullptr)
    , m_timer(new QTimer(this))
    , m_selectionMonitor(neighbours.selection)
{
    // Comes first, since it creates the buttons hidden below and the views that the notification
    // handlers use.
    setSubViews();
    addNotification();
    m_selectionMonitor.beginGlobalEventMonitor();
    m_isMax = false;
    m_addBtn->hide();
    m_refreshBtn->hide();
}

HomeViewController::~HomeViewController()
{
    m_neighbours.notifications.removeObservers(this);
    // The strip is a child widget and is destroyed after this class's own part, so it must not
    // keep a pointer to it.
    m_topBarView->setDelegate(nullptr);
}

// The centred frame for the window when it is not enlarged: 1536 by 756 on a screen of 1920 by
// 1080. Without a screen the rectangle is null.
QRect HomeViewController::restoredFrame()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return {};
    const QRect area = screen->geometry();
    const QSize size(qRound(area.width() * 0.8), qRound(area.height() * 0.7));
    return QRect(area.center() - QPoint(size.width() / 2, size.height() / 2), size);
}

// All bar buttons share one handler, which tells them apart by pointer, so a new button also needs
// a branch in rightButtonAction(). The image name gets the prefix "bar_" that HomeImages expects.
QPushButton *HomeViewController::makeBarButton(const QString &name, const QString &image)
{
    auto *button = new QPushButton(m_topBgView);
    button->setIcon(QIcon(HomeImages::named(QStringLiteral("bar_") + image, BarIconSize)));
    button->setIconSize(BarIconSize);
    button->setFixedSize(BarIconSize * 2);
    button->setObjectName(name);
    button->setFlat(true);
    button->setFocusPolicy(Qt::NoFocus);
    connect(button, &QPushButton::clicked, this, [this, button] { rightButtonAction(button); });
    return button;
}

void HomeViewController::setSubViews()
{
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    m_topBgView->setAutoFillBackground(true);
    m_topBgView->setPalette(white);

    m_addBtn = makeBarButton(QStringLiteral("addBtn"), QStringLiteral("add"));
    m_refreshBtn = makeBarButton(QStringLiteral("refreshBtn"), QStringLiteral("refresh"));
    m_settingBtn = makeBarButton(QStringLiteral("settingBtn"), QStringLiteral("settings"));
    m_minBtn = makeBarButton(QStringLiteral("minBtn"), QStringLiteral("minimise"));
    m_maxBtn = makeBarButton(QStringLiteral("maxBtn"), QStringLiteral("maximise"));
    m_closeBtn = makeBarButton(QStringLiteral("closeBtn"), QStringLiteral("close"));
    auto *bar = new QHBoxLayout(m_topBgView);
    bar->setContentsMargins(0, 0, 10, 0);
    bar->setSpacing(4);
    // The stretch of 1 gives the strip all the width the fixed-size buttons leave.
    bar->addWidget(m_topBarView, 1);
    for (QPushButton *button : { m_addBtn, m_refreshBtn, m_settingBtn, m_minBtn, m_maxBtn, m_closeBtn })
        bar->addWidget(button);

    // The page for no device is an ordinary container but stays out of m_webViewList, so
    // clearDevice() can show it again after deleting the others.
    m_deviceView = addContainer();
    m_deviceView->loadPage(m_neighbours.pages.noDevicePaths(), 0);
    m_topBarView->setDelegate(this);

    // Whole-second accuracy is enough for an interval of minutes and lets the system group its
    // wake-ups.
    m_timer->setTimerType(Qt::VeryCoarseTimer);
    connect(m_timer, &QTimer::timeout, this, [this] {
        AppLog("定时器触发，执行任务");
        m_neighbours.frames.sendData(SendDataManage::sendGetBleInfo());
    });
}

void HomeViewController::addNotification()
{
    NotificationCenter &centre = m_neighbours.notifications;
    centre.addObserver(
        QString::fromLatin1(NotificationName::RefreshView), this, [this](const QVariant &) { refreshUI(); });
    centre.addObserver(QString::fromLatin1(NotificationName::WordEnable), this,
        [this](const QVariant &) { m_selectionMonitor.beginGlobalEventMonitor(); });
    centre.addObserver(QString::fromLatin1(NotificationName::OpenApp), this, [this](const QVariant &) { openAI(); });
}

void HomeViewController::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_topBgView->setGeometry(0, 0, width(), PageAreaTop);
    // The height is kept from going negative when the window is lower than the top bar.
    m_pageArea->setGeometry(0, PageAreaTop, width(), qMax(0, height() - PageAreaTop));
    // The containers have no layout and lie on top of each other, so hidden ones are resized as
    // well and fit when their tab is chosen.
    for (QObject *child : m_pageArea->children()) {
        if (auto *container = qobject_cast<QWidget *>(child))
            placeContainer(container);
    }
    if (m_menuView)
        m_menuView->setGeometry(
            width() - MenuRightInset - MenuSize.width(), MenuTop, MenuSize.width(), MenuSize.height());
}

void HomeViewController::placeContainer(QWidget *container) const
{
    container->setGeometry(0, 0, m_pageArea->width(), m_pageArea->height());
}

// A new container is shown on top of those before it. Code that adds several has to choose the
// visible one afterwards, as devicesJoined() does through showHighlightedTab().
PageContainer *HomeViewController::addContainer()
{
    PageContainer *container = m_neighbours.containers.makePageContainer(m_pageArea);
    container->setNavigationTakeover([this](const QUrl &url) { return openSettingsInTheirWindow(url); });
    placeContainer(container);
    container->show();
    container->raise();
    return container;
}

// The settings page has no way back to a tab's page, which no one would load again.
bool HomeViewController::openSettingsInTheirWindow(const QUrl &url)
{
    if (!m_neighbours.pages.isSettingsPage(url))
        return false;
    // Not inside the engine's decision on the navigation.
    QMetaObject::invokeMethod(
        this, [this] { menuOperationWith(HomeMenuView::SettingTag); }, Qt::QueuedConnection);
    return true;
}

HomeMenuView &HomeViewController::menuView()
{
    // Made at the first call and placed right away, because resizeEvent() places the menu only
    // once it exists.
    if (!m_menuView) {
        m_menuView = new HomeMenuView(m_neighbours.menu, this);
        m_menuView->setDelegate(this);
        m_menuView->hide();
        m_menuView->setGeometry(
            width() - MenuRightInset - MenuSize.width(), MenuTop, MenuSize.width(), MenuSize.height());
    }
    return *m_menuView;
}

PageContainer *HomeViewController::shownContainer() const
{
    // Searched from the back: later siblings are painted on top, and raise() moves a widget to the
    // end of this list.
    const QObjectList children = m_pageArea->children();
    for (auto it = children.crbegin(); it != children.crend(); ++it) {
        auto *container = dynamic_cast<PageContainer *>(*it);
        // Visibility is asked relative to the page area, so the answer also holds while the whole
        // window is hidden.
        if (container && container->isVisibleTo(m_pageArea))
            return container;
    }
    return nullptr;
}

bool HomeViewController::isPolling() const
{
    return m_timer->isActive();
}

// May be called repeatedly for the same mouse. A finished build with tabs leaves at least two
// pages, since a list of one tab gets an additional device page, so a count of two or more means
// the pages stand. A build that yielded no tabs is tried again at the next call.
void HomeViewController::refreshUI()
{
    if (m_neighbours.session.mouseInfoItem()->sn.isEmpty()) {
        clearDevice();
        return;
    }
    // A build already under way, or the pages of a device that has not been reported gone.
    if (m_buildPending || m_webViewList.size() >= 2)
        return;
    m_neighbours.config.listFilesAndDirectoriesAt(m_neighbours.deviceConfigsPath);
    m_deviceView->hide();
    getPowre();
    updataDevice();
}

void HomeViewController::clearDevice()
{
    // Makes the answers still under way stale: they carry the former number, and devicesJoined()
    // drops them.
    ++m_arrival;
    // Reset here because a stale answer returns before it would clear the flag, and refreshUI()
    // would otherwise refuse the next mouse.
    m_buildPending = false;
    m_topBarView->removeTabButtons();
    m_deviceView->show();
    m_deviceView->raise();
    for (PageContainer *container : std::as_const(m_webViewList))
        delete container;
    // The list holds plain pointers, so it must be emptied once the containers are deleted; this
    // also lets refreshUI() build again.
    m_webViewList.clear();
    m_timer->stop();
}

void HomeViewController::getPowre()
{
    // Polling starts afresh with each build, so the interval counts from now. Without a setting it
    // is 300000 ms, five minutes.
    m_timer->stop();
    m_timer->start(
        m_neighbours.settings.intValue(QStringLiteral("device/batteryPollIntervalMs"), DefaultBatteryPollIntervalMs));
    // The first poll goes at once.
    AppLog("定时器触发，执行任务");
    m_neighbours.frames.sendData(SendDataManage::sendGetBleInfo());
}

// Sends the cloud configuration and token requests side by side and builds when both have come
// back. A failed token request counts as an answer too, so the pages are then built without a new
// token.
void HomeViewController::updataDevice()
{
    const std::shared_ptr<RVMouseInfoItem> mouse = m_neighbours.session.mouseInfoItem();
    QVariantMap parameters { { QStringLiteral("model"), QString::number(mouse->deviceNum) },
        { QStringLiteral("sign"), rv_currentTimeStr() }, { QStringLiteral("sn"), mouse->sn } };
    // Mode 2 identifies the mouse by the UUID, when a source for it is set and gives one; other
    // modes send the vendor and product ids.
    if (mouse->deviceConnectionMode == 2) {
        AppLog("get blue token");
        const QString uuid = m_neighbours.bleUuid ? m_neighbours.bleUuid() : QString();
        if (!uuid.isEmpty())
            parameters.insert(QStringLiteral("uuid"), uuid);
    } else {
        AppLog("get usb token");
        parameters.insert(QStringLiteral("vid"), hex16(mouse->vid));
        parameters.insert(QStringLiteral("pid"), hex16(mouse->pid));
    }

    // Set before the requests go out, so a further refresh does not start a second build and an
    // early answer cannot have its reset overwritten.
    m_buildPending = true;
    // The number as it is now: the callbacks compare this copy with the member, which
    // clearDevice() may have raised by then.
    const quint64 arrival = m_arrival;
    // An answer may come after the window is gone; the pointer is then null and the callbacks
    // leave the object alone.
    QPointer<HomeViewController> self(this);
    // Shared by both callbacks and set to 2 in advance, so an answer that comes before the second
    // request is sent cannot finish the join alone.
    auto waiting = std::make_shared<int>(2);
    auto leave = [self, waiting, arrival] {
        if (--*waiting == 0 && self)
            self->devicesJoined(arrival);
    };
    m_neighbours.cloud.getCloudDeviceDisposition(leave);
    RVUserInfoData &session = m_neighbours.session;
    HqHTTPRequest::getDeviceTokenWithParameters(
        parameters,
        [self, leave, &session, arrival](const QJsonObject &reply) {
            AppLog("update message--%s", qUtf8Printable(logExcerpt(withoutToken(reply))));
            // A token for a mouse that has gone meanwhile is not the session's.
            if (self && self->m_arrival == arrival && JsonFields::integer(reply, QStringLiteral("resp_code")) == 0)
                session.setUserToken(JsonFields::text(reply, QStringLiteral("datas")));
            // Only after the token is stored, since this call may build the pages at once.
            leave();
        },
        [leave](const HttpError &) { leave(); });
}

void HomeViewController::devicesJoined(quint64 arrival)
{
    // A stale answer leaves m_buildPending alone, because the flag may belong to the next mouse.
    // If one build started at arrival 3 and the next at 4, the late answer for 3 must not open the
    // way for a third.
    if (arrival != m_arrival) {
        AppLog("The mouse went before its pages were built: nothing is built");
        return;
    }
    m_buildPending = false;
    createAiWebviews();
    showHighlightedTab();
}

// The pages stack with the last on top, which need not be the highlighted tab's page.
void HomeViewController::showHighlightedTab()
{
    // With no visible tab there is no highlighted button, and the stack stays as it was built.
    if (const TagButton *button = m_topBarView->highlightedButton())
        topTabAction(button->tag());
}

// Without a partner key the address is used as stored. With one, config.getUrl() makes the
// address, but only if a configured tab has both the same key and the same host; otherwise it is
// logged and loaded unchanged.
QUrl HomeViewController::tabAddress(const QString &url, const QString &encryptParam) const
{
    if (encryptParam.isEmpty())
        return QUrl(url);
    const QString host = hostOf(url);
    const QList<QJsonObject> configured = m_neighbours.config.getDeviceTabs();
    // Key and host have to match within one entry: a key from one tab and a host from another do
    // not count. An empty host is refused, or two entries without an address would match each
    // other.
    const bool partnerTab = std::any_of(configured.cbegin(), configured.cend(), [&](const QJsonObject &object) {
        const DeviceConfigModel tab = DeviceConfigModel::fromJson(object);
        return tab.encryptParam.value_or(QString()) == encryptParam && hostOf(tab.url.value_or(QString())) == host
            && !host.isEmpty();
    });
    if (!partnerTab) {
        // The query is left out of the logged address and both texts are cut short.
        AppLog("The tab address %s is on no configured host of the partner key %s: it loads as stored",
            qUtf8Printable(logExcerpt(QUrl(url).toDisplayString(QUrl::RemoveQuery), 120)),
            qUtf8Printable(logExcerpt(encryptParam, 60)));
        return QUrl(url);
    }
    return QUrl(m_neighbours.config.getUrl(url, encryptParam));
}

void HomeViewController::createAiWebviews()
{
    // The cloud configuration may have changed the list since the mouse arrived: the buttons
    // come with the pages, from the one list.
    m_topBarView->createTabButtons(m_neighbours.config.getTabList());
    // Read back from the strip, not from the configuration: if the row was already filled, the
    // strip has kept its former list, and pages and buttons must agree.
    const QList<DeviceConfigModel> tabs = m_topBarView->tabs();
    const int timeoutMs
        = m_neighbours.settings.intValue(QStringLiteral("web/tabLoadTimeoutMs"), DefaultTabLoadTimeoutMs);
    // A single tab gets the device page in front of its own: the page list then has two entries,
    // and tag 240 stands for the device page.
    if (tabs.size() == 1) {
        PageContainer *home = addContainer();
        m_neighbours.config.setWebView(&home->scriptHost());
        home->loadPage(m_neighbours.pages.deviceUrl(0), timeoutMs);
        m_webViewList.append(home);
    }
    // Hidden tabs get a container too. Leaving them out would shift the later pages against their
    // tags.
    for (const DeviceConfigModel &tab : tabs) {
        PageContainer *container = addContainer();
        const QString url = tab.url.value_or(QString());
        if (!url.isEmpty()) {
            const QUrl address = tabAddress(url, tab.encryptParam.value_or(QString()));
            AppLog("urlstr == %s", qUtf8Printable(logExcerpt(address.toDisplayString(QUrl::RemoveQuery))));
            container->loadPage(address, timeoutMs);
        } else {
            // A tab without an address shows the device page, and its script host becomes the one
            // the configuration uses. It stays hidden until refreshWebView() chooses it.
            container->hide();
            m_neighbours.config.setWebView(&container->scriptHost());
            container->loadPage(m_neighbours.pages.deviceUrl(0), timeoutMs);
        }
        m_webViewList.append(container);
    }
}

// Also called directly after a build, not only from the strip. Tag 241 selects entry 1 of the
// list; a tag outside the list leaves the tab model unchanged.
void HomeViewController::topTabAction(qint64 tag)
{
    const qint64 index = tag - HomePageMenuView::FirstTag;
    const QList<DeviceConfigModel> &tabs = m_topBarView->tabs();
    if (index >= 0 && index < tabs.size())
        m_neighbours.config.setTabModel(tabs[index]);
    // Holds the tag, not the position, so refreshWebView() adds FirstTag before it compares.
    m_tabIndex = tag;
    refreshWebView();
}

// Shows the page whose position belongs to m_tabIndex and hides the rest. If none belongs to it,
// all listed pages are hidden; the page for no device is not touched.
void HomeViewController::refreshWebView()
{
    for (qsizetype position = 0; position < m_webViewList.size(); ++position) {
        PageContainer *container = m_webViewList[position];
        const bool chosen = position + HomePageMenuView::FirstTag == m_tabIndex;
        container->setVisible(chosen);
        if (chosen)
            container->raise();
    }
}

SecondaryPageWindow &HomeViewController::otherSetWindow()
{
    if (!m_otherSetWindow) {
        m_otherSetWindow = m_neighbours.secondaryWindows.makeSecondaryWindow();
        // Only the first address: menuOperationWith() sets the page it wants after each showing.
        m_otherSetWindow->setUrl(m_neighbours.pages.deviceUrl(1));
    }
    return *m_otherSetWindow;
}

// No address is set here, unlike in otherSetWindow(); the caller sets it after showing the window.
SecondaryPageWindow &HomeViewController::addTabWindow()
{
    if (!m_addTabWindow)
        m_addTabWindow = m_neighbours.secondaryWindows.makeSecondaryWindow();
    return *m_addTabWindow;
}

FirmwareUpdateWindow &HomeViewController::updatetWindow()
{
    if (!m_updatetWindow) {
        AppLog("The update window is made for the first time");
        m_updatetWindow = m_neighbours.updateWindows.makeUpdateWindow();
    }
    return *m_updatetWindow;
}

// Picks the page by tag: 101 gives page 2, 102 gives page 3, and everything else, also the 0 of an
// unknown button, gives the settings page 1.
void HomeViewController::menuOperationWith(qint64 tag)
{
    // The settings button and a page's navigation come here as well, possibly before any menu was
    // made.
    if (m_menuView)
        m_menuView->hide();
    uint page = 1;
    if (tag == HomeMenuView::SupportTag)
        page = 2;
    else if (tag == HomeMenuView::FeedbackTag)
        page = 3;
    SecondaryPageWindow &secondary = otherSetWindow();
    secondary.showWindow();
    secondary.setUrl(m_neighbours.pages.deviceUrl(page));
}

void HomeViewController::rightButtonAction(QObject *sender)
{
    // The top-level window, so closing and resizing also work when this widget is embedded in
    // another.
    QWidget *frame = window();
    if (sender == m_addBtn) {
        addTabWindow().showWindow();
        addTabWindow().setUrl(m_neighbours.pages.deviceUrl(4));
    } else if (sender == m_closeBtn) {
        frame->close();
    } else if (sender == m_minBtn) {
        frame->showMinimized();
    } else if (sender == m_settingBtn) {
        // The settings page, whichever page the window held last.
        menuOperationWith(HomeMenuView::SettingTag);
    } else if (sender == m_maxBtn) {
        m_isMax = !m_isMax;
        const QScreen *screen = QGuiApplication::primaryScreen();
        if (!screen)
            return;
        // Enlarging sets the geometry to the screen without its reserved areas, such as a task
        // bar. Going back uses the computed default frame, not the one the user had before.
        frame->setGeometry(m_isMax ? screen->availableGeometry() : restoredFrame());
    }
}

void HomeViewController::openAI()
{
    // The strip answers through topTabAction(), which changes the page; if that tab is already
    // current, nothing happens.
    m_topBarView->refreshSelectButton();
}

void HomeViewController::settingAddBtn()
{
    // The constructor hides this button, so it appears only after a call here with hidden tabs
    // enabled in the configuration.
    m_addBtn->setVisible(m_neighbours.config.showHiddenTab());
}

void HomeViewController::loadDeviceWebView()
{
    // Reuses the container that first held the page for no device, so clearDevice() will bring
    // back whatever was loaded here last.
    m_deviceView->loadPage(m_neighbours.pages.deviceUrl(0), 0);
}
