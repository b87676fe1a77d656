#pragma once

#include "home/bridge/PageMessageBounds.h"
#include "home/web/DataAddress.h"

#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

class ApplicationManager;
class HomeBaseWebView;
class NotificationCenter;
class QWebChannel;
class RVUserInfoData;
struct HomeWebContext;

// The container of every page: a white view filled by one web view whose page may ask the
// application through window.webkit.messageHandlers, and which pushes the battery, the
// language and the clock warning into whatever page it shows. What a page's messages may
// cost has a bound: their number a second, their length, the answers waited for at a time.
class HomeContentView : public QWidget
{
public:
    struct Neighbours {
        const HomeWebContext &web;
        const ApplicationManager &bridge;
        NotificationCenter &notifications;
        RVUserInfoData &session;
    };

    explicit HomeContentView(const Neighbours &neighbours, QWidget *parent = nullptr);
    ~HomeContentView() override;

    HomeBaseWebView &webView() const { return *m_webView; }

    // Requests answered later (a file chooser, an update check) waiting at a time.
    static constexpr int MostWaitingAnswers = 16;

    // Calls the page function callBack with the answer's JSON; an empty answer calls nothing.
    void injectJsCode(const QString &answer, const QString &callBack);
    void refreshPower();
    void setWebLanguage();
    void checkTime();

private:
    void didReceiveScriptMessage(const QString &name, const QString &bodyJson);
    void answerLater(const QString &request, const QString &callBack);
    void readOfferPart(const QString &part, bool last);

    Neighbours m_neighbours;
    HomeBaseWebView *m_webView;
    QWebChannel *m_channel;
    PageMessageBounds m_bounds;
    // The answers waited for; each waiting request holds a count until it is answered or dropped.
    std::shared_ptr<int> m_waitingAnswers = std::make_shared<int>(0);
    // The file offer of this page whose parts are arriving.
    std::optional<DataAddressReader> m_offer;
    // Counts the page's loads, so that an answer for a page that has gone is dropped.
    quint64 m_pageGeneration = 0;
};
