#pragma once

#include "home/window/HomeViewController.h"
#include "ui/MainWindowAccess.h"

#include <QObject>
#include <QPointer>

#include <memory>

class HomeWindowController;
class RVUserInfoData;
class StartupServices;
class UserDefaults;

namespace platform
{
struct Services;
}

// The application shell: the start-up sequence, the status item, the login item and
// the main window controller.
class AppDelegate : public QObject, public MainWindowAccess
{
    Q_OBJECT
public:
    AppDelegate(StartupServices &services, platform::Services &platform, UserDefaults &defaults,
        RVUserInfoData &session, const HomeViewController::Neighbours &homeView);
    ~AppDelegate() override;

    // The start-up sequence; runs once, never waits for the network. When the web engine
    // cannot run, it says why once the log is open, stops there and answers false: the
    // application must end.
    bool applicationDidFinishLaunching();

    void checkAndClearCacheIfNeeded();
    void redirectNSlogToDocumentFolder();
    // Writes what was wrong with the preferences file, the settings files and the database,
    // once the log file takes the output.
    void reportStoredFileProblems();
    void keyboardEnentAndCheckSystemAuthorize();
    void reachability();
    void initWindowController();
    void nodeServerSelection();
    void getUiLanguageList();
    void addStatusItem();
    void setttingBootUpAction();
    void selfStartUponStartup(bool enable);

    void reachabilityStatusChanged(int status);
    void openApp();
    void exitApp();
    // A second launch of the application: brings the main window back when none shows.
    bool applicationShouldHandleReopen(bool hasVisibleWindows);
    // A later launch asked this copy to show itself: restores a minimised main window and
    // raises one that lies under other windows.
    void applicationLaunchedAgain();

    HomeWindowController *homeWc() const { return m_homeWc.get(); }
    // Destroys the main window and its pages.
    void closeMainWindow();
    QWidget *mainWindow() const override;

private:
    bool webEngineCanRun();
    void clearAllCache();
    void startDeviceLinks();

    StartupServices &m_services;
    platform::Services &m_platform;
    UserDefaults &m_defaults;
    RVUserInfoData &m_session;
    HomeViewController::Neighbours m_homeView;
    std::unique_ptr<HomeWindowController> m_homeWc;
};
