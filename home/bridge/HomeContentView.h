#pragma once

#include "home/bridge/OfferInParts.h"
#include "home/bridge/PageMessageBounds.h"

#include <QString>
#include <QWidget>

#include <memory>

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
    // Whether the message is within the page's bounds and the page may ask at all; logs why not.
    bool listens(const QString &name, const QString &body);
    void didReceiveScriptMessage(const QString &name, const QString &bodyJson);
    void didReceiveOfferPart(const QString &headJson, const QString &text);
    void answerLater(const QString &request, const QString &callBack);

    Neighbours m_neighbours;
    HomeBaseWebView *m_webView;
    QWebChannel *m_channel;
    PageMessageBounds m_bounds;
    // The answers waited for; each waiting request holds a count until it is answered or dropped.
    std::shared_ptr<int> m_waitingAnswers = std::make_shared<int>(0);
    // The file offer of this page whose parts are arriving.
    OfferInParts m_offer;
    // Counts the page's loads, so that an answer for a page that has gone is dropped.
    quint64 m_pageGeneration = 0;
};
