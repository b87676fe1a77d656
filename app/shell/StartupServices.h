#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <optional>

// What the start-up sequence asks of the components around it. The application uses
// DefaultStartupServices; tests record the calls.
class StartupServices
{
public:
    virtual ~StartupServices() = default;

    // Why the web engine, and so the main window, cannot run in this process; nothing
    // when it can.
    virtual std::optional<QString> webEngineRefusal() = 0;
    // What was found wrong with the settings files and the database when they were read or
    // opened (which this may do first), one line each naming the file.
    virtual QStringList storedFileProblems() = 0;

    // Deletes every row of the web-tab table (the table itself stays).
    virtual void clearWebTabTable() = 0;
    // The whole preferences domain was removed: the stores that keep values read when they
    // were made read them again, so this run sees the defaults too.
    virtual void preferencesCleared() = 0;
    // Opens the permission page when Bluetooth is refused, asks for the speech and
    // microphone permissions and starts the keyboard event tap; waits for nothing.
    virtual void checkPermissionsAndStartEventTap() = 0;
    virtual void loadDeviceConfigurations(const QString &folder) = 0;
    virtual void requestOcrToken() = 0;
    // Races the maker's hosts; done is always called once, on the main thread.
    virtual void raceHosts(std::function<void()> done) = 0;
    // Exactly one of the two is called, on the main thread.
    virtual void requestUiLanguageList(
        std::function<void(const QVariantMap &reply)> success, std::function<void()> failure)
        = 0;
    virtual void setUiLanguageList(const QVariantList &list) = 0;
    // Creates the Bluetooth LE and USB links; a second call has no effect.
    virtual void startDeviceLinks() = 0;
    // The launch-at-login preference.
    virtual bool bootUpSwitch() = 0;
    // The interface text for a Chinese source text.
    virtual QString localizedString(const QString &source) = 0;
};
