#pragma once

#include <QString>
#include <QWidget>

class ApplicationManager;
class HomeBaseWebView;
class NotificationCenter;
class QWebChannel;
class RVUserInfoData;
struct HomeWebContext;

// The container of every page: a white view filled by one web view whose page may ask the
// application through window.webkit.messageHandlers, and which pushes the battery, the
// language and the clock warning into whatever page it shows.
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

    // Calls the page function callBack with the answer's JSON; an empty answer calls nothing.
    void injectJsCode(const QString &answer, const QString &callBack);
    void refreshPower();
    void setWebLanguage();
    void checkTime();

private:
    void didReceiveScriptMessage(const QString &name, const QString &bodyJson);
    void answerQuery(const QString &bodyJson);

    Neighbours m_neighbours;
    HomeBaseWebView *m_webView;
    QWebChannel *m_channel;
    // Counts the page's loads, so that an answer for a page that has gone is dropped.
    quint64 m_pageGeneration = 0;
};
