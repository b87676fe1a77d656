#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <functional>

class BridgeRouter;
class DeviceConfigManger;
class HomeWebProfile;
class LanguageManger;
class MainWindowAccess;
class NotificationCenter;
class RVAuthorizeManager;
class RVToastManager;
class RVUserInfoData;
class ServiceSettings;

namespace platform
{
class FileDialogs;
class LoginItem;
class Workspace;
} // namespace platform

// The application pages' requests: the application's state and lists of choices, the
// interface language, region, launch at login and website data, the log export, the
// feedback mail and the desktop's permission and mouse settings. Main thread.
class AppRequests
{
public:
    struct Neighbours {
        LanguageManger &language;
        const RVUserInfoData &session;
        const DeviceConfigManger &config;
        RVAuthorizeManager &authorize;
        NotificationCenter &notifications;
        const ServiceSettings &settings;
        platform::LoginItem &loginItem;
        platform::FileDialogs &fileDialogs;
        platform::Workspace &workspace;
        RVToastManager &toast;
        MainWindowAccess &mainWindow;
        HomeWebProfile &webProfile;
        // "short version (build)".
        QString version;
        QString documentsPath;
        // The desktop's names, as XDG_CURRENT_DESKTOP gives them ("ubuntu:GNOME").
        QString desktop;
        std::function<QString(const QString &text)> localized;
    };

    explicit AppRequests(Neighbours neighbours);

    QJsonArray getTransFromLanguageDicList() const;
    QJsonArray getSearchEngineList() const;
    QJsonArray getMkeySearchEngineList() const;
    QJsonArray getOutputMode() const;
    QJsonObject getAppSetting() const;
    QJsonObject getQrCode() const;
    QJsonObject settingSystemAuthority() const;
    QJsonArray getLanguageDicList(const QString &request);
    void setAppSettings(const QString &request);
    void clearnCachAlet();
    void exportLogs();
    void openSystemAuthority(const QString &request);
    void sendEmail(const QString &request);
    void openSystmSetting();

    // The program that opens the mouse settings of a desktop; empty for an unknown one.
    static QString mouseSettingsProgram(const QString &desktop);

    // The handlers of the "app/" requests; the object must outlive the router.
    void registerOn(BridgeRouter &router);

private:
    // Whether a page may set this interface language.
    bool isOfferedLanguage(const QString &code) const;
    QString host(const char *engine) const;

    Neighbours m_neighbours;
};
