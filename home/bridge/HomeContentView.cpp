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
#include "home/web/DataAddress.h"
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
    WaitingAnswer(const WaitingAnswer &) = delete;
    WaitingAnswer &operator=(const WaitingAnswer &) = delete;

private:
    std::shared_ptr<int> m_count;
};

} // namespace

HomeContentView::HomeContentView(const Neighbours &neighbours, QWidget *parent)
    : QWidget(parent)
    , m_neighbours(neighbours)
    , m_webView(new HomeBaseWebView(neighbours.web, this))
    , m_channel(new QWebChannel(this))
    , m_bounds(neighbours.web.downloads.longestOffer())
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
    m_channel->registerObject(QString::fromLatin1(BridgeShim::ObjectName),
        new BridgeEndpoint(
            [this](const QString &name, const QString &bodyJson) { didReceiveScriptMessage(name, bodyJson); },
            m_channel));
    page.setWebChannel(m_channel, QWebEngineScript::ApplicationWorld);
    page.scripts().insert(BridgeShim::scripts(m_bounds.limits()));
    connect(&page, &QWebEnginePage::loadStarted, this, [this] {
        ++m_pageGeneration;
        m_offer.reset();
    });

    NotificationCenter &notifications = m_neighbours.notifications;
    notifications.addObserver(
        QStringLiteral("CheckServerTimeInterval"), this, [this](const QVariant &) { checkTime(); });
    notifications.addObserver(
        QStringLiteral("RefreshLanguageNotification"), this, [this](const QVariant &) { setWebLanguage(); });
    notifications.addObserver(
        QStringLiteral("RefreshPowerNotification"), this, [this](const QVariant &) { refreshPower(); });
}

HomeContentView::~HomeContentView()
{
    m_neighbours.notifications.removeObservers(this);
    m_webView->homePage().setWebChannel(nullptr);
}

void HomeContentView::injectJsCode(const QString &answer, const QString &callBack)
{
    if (answer.isEmpty())
        return;
    if (!BridgeMessage::isCallableName(callBack)) {
        HomeBasePage &page = m_webView->homePage();
        page.refusals().refused(
            QStringLiteral("Page callback that is no function name, not called"), page.url(), callBack);
        return;
    }
    m_webView->evaluate(QStringLiteral("%1(%2);").arg(callBack, answer), [callBack](const QString &error) {
        AppLog("error === %s,%s", qUtf8Printable(logExcerpt(error, 120)), qUtf8Printable(logExcerpt(callBack, 120)));
    });
}

void HomeContentView::refreshPower()
{
    const auto mouse = m_neighbours.session.mouseInfoItem();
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
    injectJsCode(
        ApplicationManager::envelope(ApplicationManager::jsonText(warning), QStringLiteral("operation/oneKeyDetect")),
        QStringLiteral("onDeviceCallback"));
}

void HomeContentView::didReceiveScriptMessage(const QString &name, const QString &bodyJson)
{
    HomeBasePage &page = m_webView->homePage();
    const QUrl address = page.url();
    RefusalLog &refusals = page.refusals();
    if (!m_bounds.mayTake(name, bodyJson, refusals, address))
        return;
    const BridgeTrust::Page asking { m_neighbours.web.pages.classify(address),
        m_neighbours.web.pages.receivesToken(address) };
    // A page that may ask nothing is not listened to at all.
    if (asking.kind == PageClassifier::Kind::Foreign) {
        refusals.refused(QStringLiteral("Message of a page that may not ask, not answered"), address, bodyJson);
        return;
    }
    if (name == QLatin1String("OfferPart") || name == QLatin1String("OfferEnd")) {
        readOfferPart(bodyJson, name == QLatin1String("OfferEnd"));
        return;
    }
    if (name == QLatin1String("PlaySound")) {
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

void HomeContentView::readOfferPart(const QString &part, bool last)
{
    if (!m_offer)
        m_offer.emplace(m_neighbours.web.downloads.maxBytes());
    m_offer->read(part);
    if (!last)
        return;
    DataAddressReader offer = std::move(*m_offer);
    m_offer.reset();
    m_webView->homePage().downloadDataFile(offer.file(), offer.header());
}

void HomeContentView::answerLater(const QString &request, const QString &callBack)
{
    HomeBasePage &page = m_webView->homePage();
    if (*m_waitingAnswers >= MostWaitingAnswers) {
        page.refusals().refused(
            QStringLiteral("Page request while others wait for their answers, not answered"), page.url(), request);
        return;
    }
    // The callback holds it until the answer has come or was dropped.
    auto waiting = std::make_shared<WaitingAnswer>(m_waitingAnswers);
    QPointer<HomeContentView> self(this);
    const quint64 generation = m_pageGeneration;
    m_neighbours.bridge.getCustomPortContentWith(
        request, [self, generation, callBack, waiting](bool, const QString &answer) {
            if (!self)
                return;
            if (self->m_pageGeneration != generation) {
                AppLog("Answer for a page that has navigated since, dropped: %s", qUtf8Printable(logExcerpt(callBack)));
                return;
            }
            self->injectJsCode(answer, callBack);
        });
}
