/*
 * Binds the abstract start-up steps to nine concrete components, which the creator supplies
 * together in one struct of references. The object owns none of them, so each must outlive it.
 */
#pragma once

#include "app/shell/StartupServices.h"

#include <QObject>

// Forward declarations are enough because the struct holds only references; the full types are
// needed just in the source file.
class BluetoothService;
class DeviceConfigManger;
class LanguageManger;
class LocalEventTool;
class MKeyManager;
class OrvSqliteOperation;
class RVAuthorizeManager;
class ServiceSettings;
class UsbManager;

// The start-up services of the running application.
class DefaultStartupServices : public QObject, public StartupServices
{
    Q_OBJECT
public:
    struct Collaborators {
        OrvSqliteOperation &database;
        const ServiceSettings &settings;
        DeviceConfigManger &config;
        LanguageManger &language;
        BluetoothService &bluetooth;
        UsbManager &usb;
        RVAuthorizeManager &authorize;
        LocalEventTool &eventTool;
        MKeyManager &keys;
    };

    explicit DefaultStartupServices(const Collaborators &collaborators);

    std::optional<QString> webEngineRefusal() override;
    QStringList storedFileProblems() override;
    void clearWebTabTable() override;
    void preferencesCleared() override;
    void checkPermissionsAndStartEventTap() override;
    void loadDeviceConfigurations(const QString &folder) override;
    void requestOcrToken() override;
    void raceHosts(std::function<void()> done) override;
    void requestUiLanguageList(
        std::function<void(const QVariantMap &reply)> success, std::function<void()> failure) override;
    void setUiLanguageList(const QVariantList &list) override;
    void startDeviceLinks() override;
    bool bootUpSwitch() override;
    QString localizedString(const QString &source) override;

private:
    // Copying the struct copies its references, not the components, so the struct passed to the
    // constructor may be a temporary.
    Collaborators m_collaborators;
    // Turns true at the first startDeviceLinks() and is never reset.
    bool m_deviceLinksStarted = false;
};
