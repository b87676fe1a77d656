#pragma once

#include <QWebEnginePage>

struct HomeWebContext;

// The page of a web view: applies the navigation rules, keeps new windows in this page,
// chooses files through the desktop's dialogs and only logs alerts.
class HomeBasePage : public QWebEnginePage
{
public:
    HomeBasePage(const HomeWebContext &context, QObject *parent);

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;
    QStringList chooseFiles(
        FileSelectionMode mode, const QStringList &oldFiles, const QStringList &acceptedMimeTypes) override;
    void javaScriptAlert(const QUrl &securityOrigin, const QString &message) override;

private:
    void openRequestedWindowHere(const QUrl &url);

    const HomeWebContext &m_context;
};
