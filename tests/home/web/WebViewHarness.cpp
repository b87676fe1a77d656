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

std::unique_ptr<HomeWebProfile> &sharedProfile()
{
    static std::unique_ptr<HomeWebProfile> profile;
    return profile;
}

} // namespace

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
        m_view->load(url);
        return processEventsUntil([&] { return m_view->url() == url; }, timeoutMs);
    }
    QSignalSpy finished(&m_view->homePage(), &QWebEnginePage::loadFinished);
    m_view->load(url);
    return processEventsUntil([&] { return !finished.isEmpty(); }, timeoutMs) && finished.last().at(0).toBool();
}

QVariant WebViewHarness::run(const QString &script, int timeoutMs)
{
    // A late answer after the time is up must find its place still there.
    auto answer = std::make_shared<std::optional<QVariant>>();
    m_view->homePage().runJavaScript(script, [answer](const QVariant &value) { *answer = value; });
    processEventsUntil([&] { return answer->has_value(); }, timeoutMs);
    return answer->value_or(QVariant());
}

bool WebViewHarness::waitFor(const QString &condition, int timeoutMs)
{
    return processEventsUntil([&] { return run(QStringLiteral("!!(%1)").arg(condition), 2000).toBool(); }, timeoutMs);
}

} // namespace testsupport
