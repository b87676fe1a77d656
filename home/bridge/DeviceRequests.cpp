/*
 * Builds JSON answers from the session's mouse, the model's configuration and what the cloud
 * supplies. registerDeviceRequests makes one DeviceRequests and one SettingsDictionary and binds
 * them to request names; a handler passes the request's text on where its method needs it, and
 * answers before it returns. DeviceRequests has no state beyond references to its neighbours,
 * which must outlive the handlers. Of its methods getHardwareSetting alone changes the mouse.
 */
#include "home/bridge/DeviceRequests.h"

#include "base/session/RVUserInfoData.h"
#include "base/storage/UserDefaults.h"
#include "base/util/AppLog.h"
#include "base/util/LogExcerpt.h"
#include "base/util/NumberText.h"
#include "device/config/CloudImageSource.h"
#include "device/config/DeviceConfigManger.h"
#include "device/protocol/DpiManger.h"
#include "device/protocol/SendDataManage.h"
#include "home/bridge/BridgeRouter.h"
#include "home/bridge/RequestParams.h"
#include "home/bridge/SettingsDictionary.h"

#include <QGuiApplication>

#include <memory>

namespace
{

// The deviceNum for which getSerialNum reports the mouse's code in place of its sn.
constexpr qint64 CodeReportingModel = 2185;

RequestParams::Params parameters(const QString &request)
{
    // Device requests carry no voice-command type to translate.
    return RequestParams::parse(request, [](const QString &) { return QString(); });
}

// A body whose "request" is missing or is not a text gives an empty string, so the callers need no
// check of their own.
QString requestOf(const QJsonObject &body)
{
    return body.value(QStringLiteral("request")).toString();
}

} // namespace

DeviceRequests::DeviceRequests(const Neighbours &neighbours)
    : m_neighbours(neighbours)
{
}

// Keeps the order of getMouseDpiArray(), which getHardwareSetting also indexes, so a dpiIndex read
// there is a position in this array.
QJsonArray DeviceRequests::getDpiConfig() const
{
    return QJsonArray::fromStringList(m_neighbours.dpi.getMouseDpiArray());
}

QJsonObject DeviceRequests::getProductInfo() const
{
    const DeviceConfigManger &config = m_neighbours.config;
    QJsonArray buttons;
    for (const QJsonObject &button : config.getButtonsConfigs())
        buttons.append(button);
    // Read once and sent under two keys, so the background and the AI theme colour are the same in
    // one answer.
    const QString themeColour = config.getThemeColorName();
    const QString appName = QGuiApplication::applicationDisplayName();
    return QJsonObject {
        { QStringLiteral("brandImage"), config.getDeviceBrandImageBase64Str() },
        { QStringLiteral("productDesc1"), config.getDeviceDesc() },
        { QStringLiteral("userManual"), config.getUserManualUrl() },
        { QStringLiteral("mKeyShortClick"), config.isKeyShortClick() },
        { QStringLiteral("buttons"), buttons },
        { QStringLiteral("mKeyGoogleEngine"), config.mKeyGoogleEngine() },
        { QStringLiteral("isFirstOpened"), isFirstOpened() },
        { QStringLiteral("hasGuidePage"), 1 },
        { QStringLiteral("backgroundColor"), themeColour },
        { QStringLiteral("aiThemeColor"), themeColour },
        { QStringLiteral("appName"), appName.isEmpty() ? QGuiApplication::applicationName() : appName },
        { QStringLiteral("hiddenMenu"), config.getHiddenMenu() },
        { QStringLiteral("customMenu"), config.getCustomMenu() },
        { QStringLiteral("settingMenu"), config.getSettingMenu() },
        { QStringLiteral("disableFunctions"), QStringLiteral("function_search_auto_set") },
        // The settings page offers the tab editing only where the model allows it.
        { QStringLiteral("showHiddenTab"), config.showHiddenTab() },
    };
}

// Sets and reads in one request. With any parameter it changes what is named and does not look up
// the current level: a request with "enableOpenUrl" alone answers an empty dpi and index 0.
// Without parameters it changes nothing and reports the level the mouse is at.
QJsonObject DeviceRequests::getHardwareSetting(const QString &request)
{
    DpiManger &dpiTable = m_neighbours.dpi;
    const auto mouse = m_neighbours.session.mouseInfoItem();
    QString dpi = QStringLiteral("");
    qint64 dpiIndex = 0;
    const RequestParams::Params params = parameters(request);
    if (!params.isEmpty()) {
        if (const auto open = params.constFind(QStringLiteral("enableOpenUrl")); open != params.cend()) {
            // The switch is stored in the mouse item first; the frame sent to the mouse and the
            // answer below are both read back from it, so they agree.
            mouse->isOpenDownUrl = truthValue(*open);
            m_neighbours.frames.sendURLState(mouse->isOpenDownUrl ? 1 : 0);
        }
        if (const auto level = params.constFind(QStringLiteral("dpi")); level != params.cend()) {
            dpi = *level;
            // The text is turned into an index first because the table is set by index. An unknown
            // level must stop here, as NotFound is no position in the table.
            dpiIndex = dpiTable.getIndexWithDpiString(dpi);
            if (dpiIndex == DpiManger::NotFound)
                AppLog("DPI \"%s\" is none of the mouse's levels; nothing is sent", qUtf8Printable(logExcerpt(dpi)));
            else
                dpiTable.setDpiNumByIndex(dpiIndex);
        }
    } else {
        const QStringList levels = dpiTable.getMouseDpiArray();
        dpiIndex = dpiTable.getIndexWithDpiNum(mouse->dpi);
        // With levels 800, 1200 and 1600 an index of 1 reports "1200". An index outside 0 to 2
        // leaves dpi empty, while the index itself still goes into the answer.
        if (dpiIndex >= 0 && dpiIndex < levels.size())
            dpi = levels[dpiIndex];
    }
    // Built after the changes above, so a page sees the switch as it now stands. enableLight is a
    // constant here, and isBlueTooth is 1 for connection mode 2 and 0 for any other mode.
    return QJsonObject {
        { QStringLiteral("dpi"), dpi },
        { QStringLiteral("dpiIndex"), dpiIndex },
        { QStringLiteral("enableLight"), -1 },
        { QStringLiteral("enableOpenUrl"), mouse->isOpenDownUrl },
        { QStringLiteral("battery"), mouse->power },
        { QStringLiteral("isBlueTooth"), mouse->deviceConnectionMode == 2 ? 1 : 0 },
    };
}

QJsonObject DeviceRequests::getSerialNum()
{
    const auto mouse = m_neighbours.session.mouseInfoItem();
    return QJsonObject {
        { QStringLiteral("model"), mouse->deviceNum },
        { QStringLiteral("serialNum"), mouse->deviceNum == CodeReportingModel ? mouse->code : mouse->sn },
        { QStringLiteral("firmwareVer"), mouse->softwareVersion },
    };
}

QJsonObject DeviceRequests::getImageList() const
{
    const QStringList cloudNames = m_neighbours.cloudImages.getAllImageNames();
    // The cloud's names replace the model's as a whole; the two lists are never mixed. getImage
    // makes the same choice and must go on doing so, or a page would be offered names that are
    // then skipped.
    const QStringList names = cloudNames.isEmpty() ? m_neighbours.config.imageNames() : cloudNames;
    return QJsonObject {
        { QStringLiteral("imageListName"), names.join(QLatin1Char(',')) },
        { QStringLiteral("imageListPath"), QStringLiteral("") },
    };
}

// Serves the pictures named in "imageListName", a list parted by commas as getImageList joins it.
// Without that parameter the array is empty. A name given twice is served twice.
QJsonObject DeviceRequests::getImage(const QString &request) const
{
    const RequestParams::Params params = parameters(request);
    QJsonArray images;
    const auto wanted = params.constFind(QStringLiteral("imageListName"));
    if (wanted == params.cend())
        return QJsonObject { { QStringLiteral("imageArray"), images } };
    const DeviceConfigManger &config = m_neighbours.config;
    const QStringList cloudNames = m_neighbours.cloudImages.getAllImageNames();
    const QStringList listed = cloudNames.isEmpty() ? config.imageNames() : cloudNames;
    // Names are compared exactly, with no trimming: "brand.png, tab.png" looks for " tab.png" with
    // its leading space, which is not the listed name "tab.png".
    for (const QString &name : wanted->split(QLatin1Char(','))) {
        // A page names pictures of the list only: nothing else is ever read for it.
        if (!listed.contains(name)) {
            AppLog("Picture \"%s\" is not in the image list; skipped", qUtf8Printable(logExcerpt(name)));
            continue;
        }
        QString data;
        // Follows the choice of list above: once the cloud names any picture, the model's own are
        // not consulted, even if the cloud has no data for this name. Without cloud names just
        // these four have a source, and another listed name stays without data.
        if (!cloudNames.isEmpty())
            data = m_neighbours.cloudImages.getImageCodeWith(name);
        else if (name == QLatin1String("service.png"))
            data = config.getServiceImageBase64Str();
        else if (name == QLatin1String("device.png"))
            data = config.getDeviceImageBase64Str();
        else if (name == QLatin1String("brand.png"))
            data = config.getDeviceBrandImageBase64Str();
        else if (name == QLatin1String("tab.png"))
            data = config.getTabImageBase64Str();
        // A picture without data is left out, so the array can be shorter than the request. Each
        // entry carries its name because its position says nothing about which picture was asked
        // for.
        if (!data.isEmpty())
            images.append(QJsonObject { { QStringLiteral("imageName"), name }, { QStringLiteral("imageData"), data } });
    }
    return QJsonObject { { QStringLiteral("imageArray"), images } };
}

// Passes on five sections of the session's cloud configuration under their own names, with the
// first-opened flag beside them.
QJsonObject DeviceRequests::getProductInfoV2()
{
    const QVariantMap cloud = m_neighbours.session.deviceConfig();
    QJsonObject answer { { QStringLiteral("isFirstOpened"), isFirstOpened() } };
    for (const char *key : { "uiSetting", "userSetting", "driverSetting", "others", "uiPages" }) {
        const QString name = QString::fromLatin1(key);
        // A section the cloud did not send is answered as an empty text, so all five keys are
        // present in each answer.
        answer.insert(name, cloud.contains(name) ? QJsonValue::fromVariant(cloud.value(name)) : QStringLiteral(""));
    }
    return answer;
}

bool DeviceRequests::isFirstOpened() const
{
    // The key's presence counts, not its value: even a stored false means the application has been
    // opened before.
    return !m_neighbours.defaults.contains(QStringLiteral("isFirstOpened"));
}

void registerDeviceRequests(BridgeRouter &router, const DeviceRequestNeighbours &neighbours)
{
    using Answer = std::function<void(const QJsonValue &data)>;
    // Both objects are shared by the handlers that capture them, so they live on after this
    // function returns, until the last of those handlers is gone.
    auto device = std::make_shared<DeviceRequests>(neighbours.device);
    auto settings
        = std::make_shared<SettingsDictionary>(SettingsDictionary::Neighbours { .language = neighbours.language,
            .keys = neighbours.keys,
            .notifications = neighbours.notifications,
            .settings = neighbours.settings });
    router.registerHandler(QStringLiteral("device/mouse/dpiConfig"),
        [device](const QJsonObject &, Answer answer) { answer(device->getDpiConfig()); });
    // The one request here that goes to the settings dictionary; the others go to the device
    // object.
    router.registerHandler(QStringLiteral("device/deviceSetting"),
        [settings](const QJsonObject &body, Answer answer) { answer(settings->getDeviceSetting(requestOf(body))); });
    router.registerHandler(QStringLiteral("device/productInfo"),
        [device](const QJsonObject &, Answer answer) { answer(device->getProductInfo()); });
    router.registerHandler(QStringLiteral("device/mouse/hardwareSetting"),
        [device](const QJsonObject &body, Answer answer) { answer(device->getHardwareSetting(requestOf(body))); });
    router.registerHandler(QStringLiteral("device/serialNum"),
        [device](const QJsonObject &, Answer answer) { answer(device->getSerialNum()); });
    router.registerHandler(QStringLiteral("device/getImageList"),
        [device](const QJsonObject &, Answer answer) { answer(device->getImageList()); });
    router.registerHandler(QStringLiteral("device/getImage"),
        [device](const QJsonObject &body, Answer answer) { answer(device->getImage(requestOf(body))); });
    router.registerHandler(QStringLiteral("device/productInfo/v2"),
        [device](const QJsonObject &, Answer answer) { answer(device->getProductInfoV2()); });
}
