/*
 * Builds the view around a HomeBasePage and ties two things to the end of a load: the deadline set
 * by loadWithin is cancelled, and after a success injectAfterLoad passes values to the page by
 * script. Those scripts go through evaluate, which reports exceptions; ViewScriptHost offers a
 * plainer way in for code that knows only ScriptHost.
 */
#include "home/web/HomeBaseWebView.h"

#include "base/prefs/LanguageManger.h"
#include "base/session/RVUserInfoData.h"
#include "base/util/AppLog.h"
#include "base/util/LogExcerpt.h"
#include "home/web/HomeBasePage.h"
#include "home/web/HomeWebContext.h"
#include "home/web/PageClassifier.h"
#include "home/web/PageScripts.h"

#include <QTimer>

namespace
{

class ViewScriptHost : public ScriptHost
{
public:
    explicit ViewScriptHost(HomeBaseWebView &view)
        : ScriptHost(&view)
        , m_view(view)
    {
    }

    // Runs without a callback, so unlike with evaluate an exception in the script goes unreported.
    void evaluateScript(const QString &script) override { m_view.page()->runJavaScript(script); }

private:
    HomeBaseWebView &m_view;
};

} // namespace

HomeBaseWebView::HomeBaseWebView(const HomeWebContext &context, QWidget *parent)
    : QWebEngineView(parent)
    , m_context(context)
    , m_page(new HomeBasePage(context, this))
    , m_scriptHost(new ViewScriptHost(*this))
    , m_loadDeadline(new QTimer(this))
{
    setPage(m_page);
    // The page's background is transparent, so this white fill is what shows behind it.
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    connect(m_page, &QWebEnginePage::loadFinished, this, [this](bool ok) {
        if (ok)
            injectAfterLoad();
    });
    m_loadDeadline->setSingleShot(true);
    // Stops on failed loads too; the signal's bool is dropped, as stop() takes no argument.
    connect(m_page, &QWebEnginePage::loadFinished, m_loadDeadline, &QTimer::stop);
    // The web engine has no time-out of its own.
    connect(m_loadDeadline, &QTimer::timeout, this, [this] {
        // The requested address is logged because url() may still be that of the page shown
        // before.
        AppLog("Page load timed out: %s",
            qUtf8Printable(logExcerpt(m_page->requestedUrl().toDisplayString(QUrl::RemoveQuery))));
        m_page->triggerAction(QWebEnginePage::Stop);
    });
}

void HomeBaseWebView::loadWithin(const QUrl &url, int timeoutMs)
{
    load(url);
    // Starting again replaces a deadline left from an earlier load, and the other branch removes
    // it: after a call with 30000, a call with 0 must not be cut short by the first one's timer.
    if (timeoutMs > 0)
        m_loadDeadline->start(timeoutMs);
    else
        m_loadDeadline->stop();
}

void HomeBaseWebView::evaluate(const QString &script, std::function<void(const QString &error)> onError)
{
    m_page->runJavaScript(PageScripts::reportingErrors(script), [onError = std::move(onError)](const QVariant &error) {
        if (!error.isNull() && onError)
            onError(error.toString());
    });
}

void HomeBaseWebView::injectAfterLoad()
{
    // The address after redirections. The two tests below are independent, so a page may get both
    // scripts.
    const QUrl url = m_page->url();
    if (url.scheme() == QLatin1String("file")) {
        const QString script = PageScripts::setLang(m_context.language.readWebLanguageCode());
        evaluate(script, [script](const QString &error) {
            AppLog("error === %s,%s", qUtf8Printable(logExcerpt(error)), qUtf8Printable(script));
        });
    }
    if (m_context.pages.receivesToken(url)) {
        // The token is read at each load, so a page gets the current one. The log line leaves the
        // script out, since it contains the token.
        evaluate(PageScripts::storeToken(m_context.session.userToken()),
            [](const QString &error) { AppLog("Error: %s", qUtf8Printable(logExcerpt(error))); });
    }
}
