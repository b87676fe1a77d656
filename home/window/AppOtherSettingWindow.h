#pragma once

#include "home/bridge/HomeContentView.h"

#include <QObject>
#include <QUrl>

#include <memory>

class ServiceSettings;

// The small window beside the main window in which a local page opens (settings, support,
// feedback, tab management, permissions). It holds one page container with the full
// bridge. Closing only hides it: showing it again brings back the page it held. Every
// such window closes on "SendEmailCloseNotification".
class AppOtherSettingWindow : public QObject
{
public:
    struct Neighbours {
        HomeContentView::Neighbours content;
        // "web/secondaryLoadTimeoutMs": how long a page may take to load.
        const ServiceSettings &settings;
    };

    explicit AppOtherSettingWindow(const Neighbours &neighbours);
    ~AppOtherSettingWindow() override;

    // The window, built on first use: titled and closable only, 750 x 500, centred.
    QWidget *window();
    HomeContentView *settingView();

    // Loads the page; the window need not have been shown.
    void setUrl(const QUrl &url);
    void showWindow();
    void closeWindow();

private:
    void windowDidLoad();
    void initWebView();
    void centre();

    Neighbours m_neighbours;
    std::unique_ptr<QWidget> m_window;
    HomeContentView *m_settingView = nullptr;
};
