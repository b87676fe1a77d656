#pragma once

#include "home/web/MessageBudget.h"
#include "home/web/RefusalLog.h"

#include <QUrl>
#include <QWebEnginePage>

#include <functional>
#include <optional>

struct HomeWebContext;

// The page of a web view: applies the navigation rules, keeps new windows in this page,
// chooses files through the desktop's dialogs and only logs alerts, a burst and then a few
// a second. Downloads and the browser are only for the main frame of a page that may ask
// the application; downloads run one at a time.
class HomeBasePage : public QWebEnginePage
{
public:
    HomeBasePage(const HomeWebContext &context, QObject *parent);

    // A main-frame navigation for which takeover answers true is not loaded here: the owner
    // has dealt with it.
    void setNavigationTakeover(std::function<bool(const QUrl &)> takeover);
    // What this page was refused, logged once per kind and origin.
    RefusalLog &refusals() { return m_refusals; }
    // Alerts logged at once, and then every second.
    static constexpr int AlertBurst = 50;
    static constexpr int AlertsPerSecond = 5;

    // Fetches a file this page offers; one offered while another download runs is refused.
    void download(const QString &address);
    // The same for a data address already read: its file, or nothing when it was refused.
    void downloadDataFile(const std::optional<QByteArray> &file, const QString &header);

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;
    QStringList chooseFiles(
        FileSelectionMode mode, const QStringList &oldFiles, const QStringList &acceptedMimeTypes) override;
    void javaScriptAlert(const QUrl &securityOrigin, const QString &message) override;

private:
    // Who asked for a navigation: the page by its main frame's address, and whether its
    // main frame asked or one of its frames.
    struct Asking {
        QUrl page;
        bool mainFrame = false;
    };

    // Applies the navigation rules for the one who asked; whether the address may load.
    bool judge(const QUrl &url, const Asking &asking);
    void openRequestedWindowHere(const QUrl &url);
    // Whether the one who asked may start a download; logs why not.
    bool mayDownload(const QString &address, const Asking &asking);
    bool mayOpenInTheBrowser(const Asking &asking) const;

    // A load made for a new-window request, asked for by whoever asked for the window.
    struct WindowLoad {
        QUrl url;
        Asking asking;
    };

    Asking askingFor(const QUrl &url, NavigationType type, bool isMainFrame);

    const HomeWebContext &m_context;
    std::function<bool(const QUrl &)> m_takeover;
    RefusalLog m_refusals;
    MessageBudget m_alertLines;
    std::optional<WindowLoad> m_windowLoad;
    // Who asked for the main frame's navigation under way; its redirections are theirs too.
    Asking m_mainFrameAsking;
};
