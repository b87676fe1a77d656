/*
 * Supplies the parts a HomeViewController is built from, so that a test can run a main window
 * without a web engine, a mouse link or real secondary windows. HomeViewNeighbours owns most of
 * the parts, while the cloud refresh and the session stay with the test, and neighbours() bundles
 * them for the controller. The recording parts append to string lists or raise counters, which the
 * test reads after acting on the window. The bundle refers back to the struct, so the struct must
 * outlive a controller made from it.
 */
#pragma once

#include "base/prefs/InterfaceTextTables.h"
#include "base/prefs/LanguageManger.h"
#include "base/session/RVUserInfoData.h"
#include "base/storage/AppPaths.h"
#include "base/storage/OrvSqliteOperation.h"
#include "base/storage/ServiceSettings.h"
#include "base/storage/UserDefaults.h"
#include "base/util/NotificationCenter.h"
#include "device/config/DeviceConfigManger.h"
#include "device/config/ScriptHost.h"
#include "device/protocol/SendDataManage.h"
#include "home/ports/FirmwareUpdateWindow.h"
#include "home/ports/PageContainers.h"
#include "home/ports/SecondaryPageWindow.h"
#include "home/web/LocalHtmlManager.h"
#include "home/window/HomeViewController.h"
#include "platform/PlatformServices.h"
#include "tests/device/protocol/RecordingBleFrameWriter.h"

#include <QPointer>
#include <QStringList>

namespace testsupport
{

// A page container without a web engine: it keeps the address it was asked to load.
class PlainPageContainer : public PageContainer
{
public:
    explicit PlainPageContainer(QWidget *parent)
        : PageContainer(parent)
        , m_host(new Host(this))
    {
    }
    // Nothing is fetched and no result is reported: pageUrl() answers with the requested address
    // as soon as this returns.
    void loadPage(const QUrl &url, int timeoutMs) override
    {
        m_url = url;
        requestedTimeoutMs = timeoutMs;
    }
    QUrl pageUrl() const override { return m_url; }
    ScriptHost &scriptHost() override { return *m_host; }
    void setNavigationTakeover(std::function<bool(const QUrl &)>) override { }

    // Stays at -1 until loadPage() is called, which tells an unused container from one loaded with
    // a real timeout.
    int requestedTimeoutMs = -1;

private:
    struct Host : ScriptHost {
        using ScriptHost::ScriptHost;
        void evaluateScript(const QString &) override { }
    };
    QUrl m_url;
    Host *m_host;
};

struct PlainPageContainers : PageContainerMaker {
    PageContainer *makePageContainer(QWidget *parent) override { return new PlainPageContainer(parent); }
};

// Secondary windows that write what is done to them into one list: "show 1", "url 1 <address>".
struct RecordingSecondaryWindows : SecondaryPageWindowMaker {
    // Holds a reference to the maker's list, so the maker must outlive the windows it hands out.
    struct Window : SecondaryPageWindow {
        Window(QStringList &events, int number)
            : events(events)
            , number(number)
        {
        }
        void showWindow() override { events << QStringLiteral("show %1").arg(number); }
        // The address goes in last, so percent escapes in it, such as %20, are not taken for place
        // markers by a further arg().
        void setUrl(const QUrl &url) override { events << QStringLiteral("url %1 %2").arg(number).arg(url.toString()); }
        QStringList &events;
        int number;
    };
    std::unique_ptr<SecondaryPageWindow> makeSecondaryWindow() override
    {
        // Counts before it numbers, so the first window is 1 and "made" equals the number of
        // windows handed out.
        return std::make_unique<Window>(events, ++made);
    }
    QStringList events;
    int made = 0;
};

struct InertUpdateWindows : FirmwareUpdateWindowMaker {
    struct Window : FirmwareUpdateWindow {
        QWidget *window() const override { return nullptr; }
        void showWindow() override { }
        void refreshDatas(const QVariantMap &) override { }
    };
    std::unique_ptr<FirmwareUpdateWindow> makeUpdateWindow() override { return std::make_unique<Window>(); }
};

struct RecordingUsbFrameWriter : UsbFrameWriter {
    // The bytes 0A 04 A0 are kept as "0a 04 a0": lower case, with one space between bytes.
    void sendHidData(const QByteArray &frame) override { frames << QString::fromLatin1(frame.toHex(' ')); }
    QStringList frames;
};

// Everything a main window's content needs, made of real parts on the test's home folder
// except the web pages, the secondary windows and the mouse's link.
struct HomeViewNeighbours {
    HomeViewNeighbours(CloudConfigurationRefresh &cloud, RVUserInfoData &session,
        SelectionMonitor::Dependencies selection, const QString &deviceConfigsPath = {})
        : cloud(cloud)
        , session(session)
        , selection(std::move(selection))
        , deviceConfigsPath(deviceConfigsPath)
    {
    }

    // The page maker is read during this call, so a test that replaces it must do so first. The
    // BLE uuid is read through a lambda whenever it is asked for, so a later change of bleUuid is
    // still seen.
    HomeViewController::Neighbours neighbours()
    {
        return { .config = config,
            .pages = pages,
            .settings = ServiceSettings::shared(),
            .session = session,
            .notifications = NotificationCenter::defaultCenter(),
            .cloud = cloud,
            .frames = frames,
            .bleUuid = [this] { return bleUuid; },
            .containers = *pageMaker,
            .secondaryWindows = secondaryWindows,
            .menu = { .language = language, .config = config, .notifications = NotificationCenter::defaultCenter() },
            .updateWindows = updateWindows,
            .selection = selection,
            .deviceConfigsPath = deviceConfigsPath };
    }

    CloudConfigurationRefresh &cloud;
    RVUserInfoData &session;
    SelectionMonitor::Dependencies selection;
    QString deviceConfigsPath;
    QString bleUuid;
    // Members are initialised in the order they stand here, and later ones take earlier ones:
    // config needs defaults, database and texts, then pages and language need config, and frames
    // needs both writers. Moving one above what it uses would hand over an object not yet
    // constructed.
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    OrvSqliteOperation database { OrvSqliteOperation::defaultDatabasePath() };
    NoInterfaceTexts texts;
    DeviceConfigManger config { session, defaults, database, texts };
    LocalHtmlManager pages { config, AppPaths::resourcePath(QStringLiteral("pages")) };
    LanguageManger language { defaults, config, *platform::services().systemLocale, AppPaths::resourceDirectory() };
    RecordingUsbFrameWriter usb;
    RecordingBleFrameWriter ble;
    SendDataManage frames { { .usb = usb, .ble = ble, .session = session } };
    PlainPageContainers containers;
    // Where the pages come from: the plain containers unless a test gives web ones.
    PageContainerMaker *pageMaker = &containers;
    RecordingSecondaryWindows secondaryWindows;
    InertUpdateWindows updateWindows;
};

} // namespace testsupport
