#pragma once

#include "home/web/HomeBaseWebView.h"
#include "home/web/HomeWebContext.h"
#include "tests/home/web/WebScene.h"

#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineScript>

#include <memory>

namespace testsupport
{

// A scheme the test process registers before its application starts.
inline constexpr char TestScheme[] = "deskloom-test";

// Runs the script in the page and waits for its value; invalid when none came in time.
QVariant runScript(QWebEnginePage &page, const QString &script, int timeoutMs = 10000,
    QWebEngineScript::ScriptWorldId world = QWebEngineScript::MainWorld);
// Loads url in the view and waits for the load to finish; whether it succeeded.
bool loadPage(HomeBaseWebView &view, const QUrl &url, int timeoutMs = 20000);

// A web view of the application over a web scene, shown on the X server.
class WebViewHarness
{
public:
    explicit WebViewHarness(WebScene &scene);
    WebViewHarness(WebScene &scene, const PageClassifier &classifier);
    ~WebViewHarness();

    // The process's one web profile (the engine allows one profile of a name at a time).
    static HomeWebProfile &profile();
    static void releaseProfile();

    HomeBaseWebView &view() { return *m_view; }
    const HomeWebContext &context() const { return m_context; }

    bool load(const QUrl &url, int timeoutMs = 20000);
    // Runs the script in the page and waits for its value.
    QVariant run(const QString &script, int timeoutMs = 10000);
    // Waits until the script's value is true.
    bool waitFor(const QString &condition, int timeoutMs = 10000);

private:
    HomeWebContext m_context;
    std::unique_ptr<HomeBaseWebView> m_view;
};

} // namespace testsupport
