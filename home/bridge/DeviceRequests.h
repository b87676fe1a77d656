#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

class BridgeRouter;
class CloudImageSource;
class DeviceConfigManger;
class DpiManger;
class LanguageManger;
class MKeyManager;
class NotificationCenter;
class RVUserInfoData;
class SendDataManage;
class ServiceSettings;
class UserDefaults;

// The pages' "device/" requests: the connected mouse, its model's configuration and
// pictures, its pointer resolution and download-address switch. Main thread.
class DeviceRequests
{
public:
    struct Neighbours {
        RVUserInfoData &session;
        DpiManger &dpi;
        SendDataManage &frames;
        const DeviceConfigManger &config;
        const CloudImageSource &cloudImages;
        const UserDefaults &defaults;
    };

    explicit DeviceRequests(const Neighbours &neighbours);

    QJsonArray getDpiConfig() const;
    QJsonObject getProductInfo() const;
    // With "enableOpenUrl" and "dpi" parameters the mouse is set first, in that order; the
    // answer then carries the requested level, -1 as its index when it is none.
    QJsonObject getHardwareSetting(const QString &request);
    QJsonObject getSerialNum();
    QJsonObject getImageList() const;
    // Only pictures that the image list names are served; other names are skipped.
    QJsonObject getImage(const QString &request) const;
    QJsonObject getProductInfoV2();

private:
    bool isFirstOpened() const;

    Neighbours m_neighbours;
};

// Everything the settings dictionary and the device requests read and change.
struct DeviceRequestNeighbours {
    DeviceRequests::Neighbours device;
    LanguageManger &language;
    MKeyManager &keys;
    NotificationCenter &notifications;
    const ServiceSettings &settings;
};

// Registers the settings dictionary's and the device requests' handlers on the router.
void registerDeviceRequests(BridgeRouter &router, const DeviceRequestNeighbours &neighbours);
