/*
 * Turns the web engine's asynchronous answers into plain return values by processing events until
 * a condition holds or the time is up. All harnesses share one profile, made at the first request
 * and kept until releaseProfile, which must not run while a view still uses it.
 */
#include "tests/home/web/WebViewHarness.h"

#include "base/storage/AppPaths.h"
#include "home/web/HomeBasePage.h"
#include "tests/support/EventLoopWait.h"

#include <QSignalSpy>

#include <optional>

namespace testsupport
{

namespace
{

// Returned by reference so that profile() can fill the pointer and releaseProfile() can empty it.
std::unique_ptr<HomeWebProfile> &sharedProfile()
{
    static std::unique_ptr<HomeWebProfile> profile;
    return profile;
}

} // namespace

QVariant runScript(QWebEnginePage &page, const QString &script, int timeoutMs, QWebEngineScript::ScriptWorldId world)
{
    // A late answer after the time is up must find its place still there.
    auto answer = std::make_shared<std::optional<QVariant>>();
    page.runJavaScript(script, world, [answer](const QVariant &value) { *answer = value; });
    // The optional tells "no answer yet" from an answer that is itself invalid: a click() yields
    // undefined, and the wait still ends at once.
    processEventsUntil([&] { return answer->has_value(); }, timeoutMs);
    return answer->value_or(QVariant());
}

bool loadPage(HomeBaseWebView &view, const QUrl &url, int timeoutMs)
{
    // Connected before the load starts, so a quick finish is not missed. An earlier load still
    // running would be counted too; callers start from a settled page.
    QSignalSpy finished(&view.homePage(), &QWebEnginePage::loadFinished);
    view.load(url);
    return processEventsUntil([&] { return !finished.isEmpty(); }, timeoutMs) && finished.last().at(0).toBool();
}

HomeWebProfile &WebViewHarness::profile()
{
    if (!sharedProfile())
        sharedProfile() = std::make_unique<HomeWebProfile>(
            AppPaths::webProfileStorageDirectory(), AppPaths::webProfileCacheDirectory());
    return *sharedProfile();
}

void WebViewHarness::releaseProfile()
{
    sharedProfile().reset();
}

WebViewHarness::WebViewHarness(WebScene &scene)
    : WebViewHarness(scene, scene.classifier)
{
}

// m_context is declared before m_view, so the view is built from a complete context and destroyed
// before it.
WebViewHarness::WebViewHarness(WebScene &scene, const PageClassifier &classifier)
    : m_context { .profile = profile(),
        .downloads = scene.downloads,
        .fileDialogs = scene.fileDialogs,
        .workspace = scene.workspace,
        .rules = scene.rules,
        .pages = classifier,
        .language = scene.language,
        .session = scene.session }
    , m_view(std::make_unique<HomeBaseWebView>(m_context))
{
    m_view->resize(1000, 760);
    m_view->show();
}

WebViewHarness::~WebViewHarness() = default;

bool WebViewHarness::load(const QUrl &url, int timeoutMs)
{
    // Another route of the page loaded now is a navigation within the document: the page
    // follows its fragment, and no load finishes.
    if (!url.fragment().isEmpty()
        && m_view->url().adjusted(QUrl::RemoveFragment) == url.adjusted(QUrl::RemoveFragment)) {
        // Going from index.html#/a to index.html#/b ends here; an address without a fragment takes
        // the full load below.
        m_view->load(url);
        return processEventsUntil([&] { return m_view->url() == url; }, timeoutMs);
    }
    return loadPage(*m_view, url, timeoutMs);
}

QVariant WebViewHarness::run(const QString &script, int timeoutMs)
{
    return runScript(m_view->homePage(), script, timeoutMs);
}

bool WebViewHarness::waitFor(const QString &condition, int timeoutMs)
{
    // The double negation turns a value such as a non-empty string into true. One unanswered
    // question costs 2 seconds here, not run's usual 10, before it is asked again.
    return processEventsUntil([&] { return run(QStringLiteral("!!(%1)").arg(condition), 2000).toBool(); }, timeoutMs);
}

} // namespace testsupport
