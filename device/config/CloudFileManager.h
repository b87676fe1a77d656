#pragma once

#include "device/config/CloudConfigurationRefresh.h"
#include "device/config/CloudImageSource.h"
#include "device/protocol/ConnectedModelSink.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class BleServiceUuid;
class ConnectionDataManager;
class DeviceConfigManger;
class RVUserInfoData;
class ServiceSettings;
class UsbLinkQuery;

namespace platform
{
class HardLinks;
}

// The connected model's configuration from the maker's API: release status, then the
// desktop configuration, then the image package it names. Each model keeps its copy in the
// documents folder's "Download/<model>" ("device.json" and the unpacked images); the
// package itself lands in a temporary folder of its own and goes once it is unpacked. A
// stored copy answers at once and the chain refreshes it behind. The session holds the
// configuration of the connected model only: the parser reports each mouse's model, and a
// configuration of another model is dropped before anyone reads the new mouse's settings
// or tabs. Main thread only.
class CloudFileManager : public CloudImageSource, public CloudConfigurationRefresh, public ConnectedModelSink
{
public:
    using Completion = std::function<void()>;

    struct Collaborators {
        RVUserInfoData &session;
        DeviceConfigManger &configs;
        ConnectionDataManager &parser;
        const UsbLinkQuery &usbLink;
        const BleServiceUuid &bleLink;
        const ServiceSettings &settings;
        const platform::HardLinks &hardLinks;
    };

    static CloudFileManager &sharedCloudFileManager();

    // Serves the configurations' pictures to configs, and hears the parser's models, while
    // it exists.
    explicit CloudFileManager(const Collaborators &collaborators);
    ~CloudFileManager() override;
    CloudFileManager(const CloudFileManager &) = delete;
    CloudFileManager &operator=(const CloudFileManager &) = delete;

    // Completes at once when a stored copy or a built-in configuration is at hand, else
    // when a chain of the connected model ends; every completion waiting for that model is
    // then called once. Another model's chain releases none of them. Drops a held
    // configuration of another model first.
    void getCloudDeviceDisposition(Completion completion) override;
    // Drops a held configuration of another model.
    void mouseModelReported(qint64 model) override;
    // Reads the stored "device.json" of the connected model into the session; true when
    // the file exists, also when it is no JSON object.
    bool checkLocalCloudConfig();
    // Starts a chain for the connected model.
    void checkProductReleaseStatus();
    // "model", and "vid", "pid" ("0x%04X") and "type" "0" over USB, or "uuid" and "type" "1"
    // over Bluetooth LE.
    QVariantMap getRequestDatas() const;
    // Unpacks a package into the connected model's folder; false when there is no file or
    // the package is rejected or broken.
    bool unzipFileAtPath(const QString &path) const;

    // The PNG Base64 text of a picture of the connected model's folder, by plain file name
    // (no folder parts); empty when there is no such picture.
    QString getImageCodeWith(const QString &name) const override;
    // The ".png" names at the top of the connected model's folder, in listing order.
    QStringList getAllImageNames() const override;
    QString getDeviceImageCode() const;
    QString getServiceImageCode() const;
    QString getTabImageCode() const;

    // "<documents>/Download/<model>".
    static QString modelFolder(qint64 model);

private:
    struct Chain {
        qint64 model;
        QVariantMap parameters;
    };

    qint64 connectedModel() const;
    bool connectedOverUsb() const;
    void holdConfiguration(qint64 model, const QJsonObject &config);
    void getCloudDeviceConfig(const Chain &chain);
    void parseConfigurationFile(const Chain &chain, const QJsonObject &config);
    void writeDeviceDataToFile(qint64 model, const QJsonObject &config) const;
    void downloadImages(const Chain &chain, const QString &address);
    bool unzipInto(const QString &path, qint64 model) const;
    // Calls the completions that wait for the model.
    void endChain(qint64 model);

    RVUserInfoData &m_session;
    DeviceConfigManger &m_configs;
    ConnectionDataManager &m_parser;
    const UsbLinkQuery &m_usbLink;
    const BleServiceUuid &m_bleLink;
    const ServiceSettings &m_settings;
    const platform::HardLinks &m_hardLinks;
    std::optional<qint64> m_heldModel;
    struct Waiting {
        qint64 model;
        Completion completion;
    };
    std::vector<Waiting> m_pending;
    // The chains' callbacks act only while this manager exists.
    std::shared_ptr<CloudFileManager *> m_self = std::make_shared<CloudFileManager *>(this);
};
