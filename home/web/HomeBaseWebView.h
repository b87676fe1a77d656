#pragma once

#include "device/config/ScriptHost.h"

#include <QWebEngineView>

#include <functional>

class HomeBasePage;
class QTimer;
struct HomeWebContext;

// The web view of every page container: a white view whose page follows the navigation
// rules and, after every finished load, gets the interface language (our local pages) and
// the page token (the pages that may hold it).
class HomeBaseWebView : public QWebEngineView
{
public:
    explicit HomeBaseWebView(const HomeWebContext &context, QWidget *parent = nullptr);

    HomeBasePage &homePage() const { return *m_page; }
    // This view as the page that runs the usage events; it goes with the view.
    ScriptHost &scriptHost() const { return *m_scriptHost; }

    // Loads the address; a load not finished within timeoutMs (when above 0) is stopped as a
    // failed load, with a log line naming the address without its query.
    void loadWithin(const QUrl &url, int timeoutMs);

    // Runs the script in the page's main world; onError gets the text of an exception it raised.
    void evaluate(const QString &script, std::function<void(const QString &error)> onError);

private:
    void injectAfterLoad();

    const HomeWebContext &m_context;
    HomeBasePage *m_page;
    ScriptHost *m_scriptHost;
    QTimer *m_loadDeadline;
};
