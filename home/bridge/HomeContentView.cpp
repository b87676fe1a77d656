/*
 * Joins a web view to the application: messages come in through the web channel, and answers go
 * back as script calls in the page. A message passes listens first; then a file offer goes to the
 * download code, and a query must pass BridgeTrust before it is answered at once or through
 * answerLater. Notifications push battery, language and clock warning to the page without a
 * request. The page generation ties late answers to the load that asked for them, and the counter
 * shared with WaitingAnswer limits how many are outstanding.
 */
#include "home/bridge/HomeContentView.h"

#include "base/prefs/LanguageManger.h"
#include "base/session/RVUserInfoData.h"
#include "base/util/AppLog.h"
#include "base/util/LogExcerpt.h"
#include "base/util/NotificationCenter.h"
#include "home/bridge/ApplicationManager.h"
#include "home/bridge/BridgeEndpoint.h"
#include "home/bridge/BridgeMessage.h"
#include "home/bridge/BridgeShim.h"
#include "home/bridge/BridgeTrust.h"
#include "home/web/DownloadFileManager.h"
#include "home/web/HomeBasePage.h"
#include "home/web/HomeBaseWebView.h"
#include "home/web/HomeWebContext.h"
#include "home/web/PageClassifier.h"
#include "home/web/PageScripts.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QVBoxLayout>
#include <QWebChannel>
#include <QWebEngineScriptCollection>

namespace
{

// Counted among the answers waited for while it lives: until the answer came, or the one
// who was to give it has dropped it (a cancelled chooser).
class WaitingAnswer
{
public:
    explicit WaitingAnswer(std::shared_ptr<int> count)
        : m_count(std::move(count))
    {
        ++*m_count;
    }
    ~WaitingAnswer() { --*m_count; }
    // A copy would lower the count a second time for a single raise, so the object is passed
    // around by shared pointer instead.
    WaitingAnswer(const WaitingAnswer &) = delete;
    WaitingAnswer &operator=(const WaitingAnswer &) = delete;

private:
    // Shared with the view and not a reference into it, because a waiting callback may outlive the
    // view and the destructor still needs a count to lower.
    std::shared_ptr<int> m_count;
};

} // namespace

HomeContentView::HomeContentView(const Neighbours &neighbours, QWidget *parent)
    : QWidget(parent)
    , m_neighbours(neighbours)
    , m_webView(new HomeBaseWebView(neighbours.web, this))
    , m_channel(new QWebChannel(this))
    , m_bounds(neighbours.web.downloads.longestOffer())
    , m_offer(neighbours.web.downloads.maxBytes())
{
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    m_webView->resize(1200, 700);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_webView);

    HomeBasePage &page = m_webView->homePage();
    // The name must be the one the shim looks up in channel.objects. The endpoint is a child of
    // the channel, and the channel of this view, so its callbacks can hold a plain this.
    m_channel->registerObject(QString::fromLatin1(BridgeShim::ObjectName),
        new BridgeEndpoint(
            [this](const QString &name, const QString &bodyJson) { didReceiveScriptMessage(name, bodyJson); },
            [this](const QString &headJson, const QString &text) { didReceiveOfferPart(headJson, text); }, m_channel));
    // The same world as the shim's channel script, which needs the transport that this call
    // provides there. The scripts run at document start, so they have to be in place before the
    // first page loads.
    page.setWebChannel(m_channel, QWebEngineScript::ApplicationWorld);
    page.scripts().insert(BridgeShim::scripts(m_bounds.limits()));
    // A new load makes the answers still on their way stale, and the rest of a half-arrived offer
    // will not come from the old page.
    connect(&page, &QWebEnginePage::loadStarted, this, [this] {
        ++m_pageGeneration;
        m_offer.drop(QStringLiteral("the page navigated"));
    });

    NotificationCenter &notifications = m_neighbours.notifications;
    notifications.addObserver(
        QStringLiteral("CheckServerTimeInterval"), this, [this](const QVariant &) { checkTime(); });
    notifications.addObserver(
        QStringLiteral("RefreshLanguageNotification"), this, [this](const QVariant &) { setWebLanguage(); });
    notifications.addObserver(
        QStringLiteral("RefreshPowerNotification"), this, [this](const QVariant &) { refreshPower(); });
}

// Runs while the view, the page and the channel still exist. The observers go first, so no
// notification reaches a view being torn down, and the page lets go of the channel before both are
// deleted as children.
HomeContentView::~HomeContentView()
{
    m_neighbours.notifications.removeObservers(this);
    m_webView->homePage().setWebChannel(nullptr);
    m_offer.drop(QStringLiteral("the page closed"));
}

void HomeContentView::injectJsCode(const QString &answer, const QString &callBack)
{
    if (answer.isEmpty())
        return;
    // The name is pasted into the script as code, so anything but a function name could run as a
    // statement.
    if (!BridgeMessage::isCallableName(callBack)) {
        HomeBasePage &page = m_webView->homePage();
        page.refusals().refused(
            QStringLiteral("Page callback that is no function name, not called"), page.url(), callBack);
        return;
    }
    // The answer goes in unquoted, as a JSON literal: "onDeviceCallback" and {"a":1} run
    // onDeviceCallback({"a":1}). The arg() call with both values replaces them in one pass, so a
    // "%1" inside the answer stays as it is.
    m_webView->evaluate(QStringLiteral("%1(%2);").arg(callBack, answer), [callBack](const QString &error) {
        AppLog("error === %s,%s", qUtf8Printable(logExcerpt(error, 120)), qUtf8Printable(logExcerpt(callBack, 120)));
    });
}

void HomeContentView::refreshPower()
{
    const auto mouse = m_neighbours.session.mouseInfoItem();
    // Sent as text with six decimals: a power of 85 becomes 85.000000, and no mouse gives
    // 0.000000.
    const QString power = QString::number(mouse ? mouse->power : 0, 'f', 6);
    const QString script = QStringLiteral("updateBattery(%1);").arg(PageScripts::quoted(power));
    m_webView->evaluate(script, [script](const QString &error) {
        AppLog("error === %s,%s", qUtf8Printable(logExcerpt(error)), qUtf8Printable(script));
    });
}

void HomeContentView::setWebLanguage()
{
    m_webView->evaluate(PageScripts::setLang(m_neighbours.web.language.readWebLanguageCode()), nullptr);
}

void HomeContentView::checkTime()
{
    const QJsonObject warning {
        { QStringLiteral("desc"), QString() },
        { QStringLiteral("deviceCode"), 0 },
        { QStringLiteral("deviceError"), 3 },
    };
    // Takes the form of an answer to "operation/oneKeyDetect", though no page asked, so the page
    // gets it through its ordinary device callback.
    injectJsCode(
        ApplicationManager::envelope(ApplicationManager::jsonText(warning), QStringLiteral("operation/oneKeyDetect")),
        QStringLiteral("onDeviceCallback"));
}

bool HomeContentView::listens(const QString &name, const QString &body)
{
    HomeBasePage &page = m_webView->homePage();
    const QUrl address = page.url();
    // The bounds come first, so a message outside them is not classified and is not logged a
    // second time below.
    if (!m_bounds.mayTake(name, body, page.refusals(), address))
        return false;
    // A page that may ask nothing is not listened to at all.
    if (m_neighbours.web.pages.classify(address) == PageClassifier::Kind::Foreign) {
        page.refusals().refused(QStringLiteral("Message of a page that may not ask, not answered"), address, body);
        return false;
    }
    return true;
}

// Any name but "PlaySound" is read as a query. The address is taken once, so the trust check and
// the log lines speak of the same page.
void HomeContentView::didReceiveScriptMessage(const QString &name, const QString &bodyJson)
{
    if (!listens(name, bodyJson))
        return;
    HomeBasePage &page = m_webView->homePage();
    const QUrl address = page.url();
    RefusalLog &refusals = page.refusals();
    if (name == QLatin1String("PlaySound")) {
        // One offer is gathered at a time, so an offer that arrives whole ends one still coming in
        // parts, even if it then turns out to be unreadable.
        m_offer.drop(QStringLiteral("a new offer began before its end"));
        const std::optional<QString> offer = BridgeMessage::readFileOffer(bodyJson);
        if (!offer) {
            refusals.refused(QStringLiteral("File offer that is no address, not taken"), address, bodyJson);
            return;
        }
        page.download(*offer);
        return;
    }
    const std::optional<BridgeMessage::Query> query = BridgeMessage::readQuery(bodyJson);
    if (!query) {
        refusals.refused(QStringLiteral("Page request without a request text, not answered"), address, bodyJson);
        return;
    }
    // listens has turned away foreign pages, but a configured tab gets this far. Its request is
    // judged by its text here: one for "app/exportLogs" is refused.
    const BridgeTrust::Page asking { m_neighbours.web.pages.classify(address),
        m_neighbours.web.pages.receivesToken(address) };
    if (!BridgeTrust::mayAsk(asking, query->request)) {
        refusals.refused(
            QStringLiteral("Page request of a page that may not ask it, not answered"), address, query->request);
        return;
    }
    if (ApplicationManager::isAsynchronous(query->request))
        answerLater(query->request, query->callBack);
    else
        injectJsCode(m_neighbours.bridge.getCustomPortContentWith(query->request), query->callBack);
}

void HomeContentView::didReceiveOfferPart(const QString &headJson, const QString &text)
{
    // A part not taken leaves a hole in its offer, so the offer goes whole.
    if (!listens(QStringLiteral("OfferPart"), text)) {
        m_offer.drop(QStringLiteral("a part was not taken"));
        return;
    }
    HomeBasePage &page = m_webView->homePage();
    // The parts gather in m_offer over several calls, and the download starts with the call that
    // returns a value.
    const std::optional<OfferInParts::Whole> whole = m_offer.read(headJson, text, page.url());
    if (whole)
        page.downloadDataFile(whole->file, whole->header);
}

void HomeContentView::answerLater(const QString &request, const QString &callBack)
{
    HomeBasePage &page = m_webView->homePage();
    // With 16 answers outstanding the next request is refused and logged, and its callback is not
    // called.
    if (*m_waitingAnswers >= MostWaitingAnswers) {
        page.refusals().refused(
            QStringLiteral("Page request while others wait for their answers, not answered"), page.url(), request);
        return;
    }
    // The callback holds it until the answer has come or was dropped.
    auto waiting = std::make_shared<WaitingAnswer>(m_waitingAnswers);
    // The answer may come after the view is gone or the page has moved on. A request made at
    // generation 3 is dropped if a load has raised the count to 4 by then.
    QPointer<HomeContentView> self(this);
    const quint64 generation = m_pageGeneration;
    // The lambda never reads waiting; it captures it for its lifetime alone. Without the capture
    // the count would fall as soon as this method returns, and the limit would hold nothing back.
    m_neighbours.bridge.getCustomPortContentWith(
        request, [self, generation, callBack, waiting](bool, const QString &answer) {
            // Has to come before the generation check, which reads a member of the view.
            if (!self)
                return;
            if (self->m_pageGeneration != generation) {
                AppLog("Answer for a page that has navigated since, dropped: %s", qUtf8Printable(logExcerpt(callBack)));
                return;
            }
            self->injectJsCode(answer, callBack);
        });
}
