#include "home/web/HomeBasePage.h"

#include "base/util/AppLog.h"
#include "base/util/LogExcerpt.h"
#include "home/web/DownloadFileManager.h"
#include "home/web/HomeWebContext.h"
#include "home/web/HomeWebProfile.h"
#include "home/web/NavigationRules.h"
#include "home/web/PageClassifier.h"
#include "home/web/PageScripts.h"
#include "platform/FileDialogs.h"
#include "platform/Workspace.h"

#include <QEventLoop>
#include <QPointer>
#include <QWebEngineNewWindowRequest>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

HomeBasePage::HomeBasePage(const HomeWebContext &context, QObject *parent)
    : QWebEnginePage(&context.profile.profile(), parent)
    , m_context(context)
{
    settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, true);
    settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, true);
    settings()->setFontSize(QWebEngineSettings::MinimumFontSize, 0);
    // The page's own background shows through to the view's white.
    setBackgroundColor(Qt::transparent);
    connect(this, &QWebEnginePage::newWindowRequested, this,
        [this](QWebEngineNewWindowRequest &request) { openRequestedWindowHere(request.requestedUrl()); });
    connect(this, &QWebEnginePage::loadFinished, this, [](bool ok) {
        if (!ok)
            AppLog("加载失败");
    });
}

void HomeBasePage::setNavigationTakeover(std::function<bool(const QUrl &)> takeover)
{
    m_takeover = std::move(takeover);
}

bool HomeBasePage::acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame)
{
    if (isMainFrame && m_takeover && m_takeover(url))
        return false;
    const QString address = url.toString(QUrl::FullyEncoded);
    switch (m_context.rules.decide(address)) {
    case NavigationRules::Action::ReadBlob:
        if (!mayDownload(url, type, isMainFrame))
            return false;
        runJavaScript(PageScripts::reportingErrors(PageScripts::readBlob(address)), [](const QVariant &error) {
            if (!error.isNull())
                AppLog("代码注入失败：%s", qUtf8Printable(logExcerpt(error.toString())));
        });
        return false;
    case NavigationRules::Action::Download:
        if (mayDownload(url, type, isMainFrame)) {
            AppLog("download files");
            download(address);
        }
        return false;
    case NavigationRules::Action::Cancel:
        return false;
    case NavigationRules::Action::OpenExternally:
        m_context.workspace.openURL(url);
        return false;
    case NavigationRules::Action::Allow:
        break;
    }
    return true;
}

bool HomeBasePage::mayDownload(const QUrl &url, NavigationType type, bool isMainFrame)
{
    // The application's own load of a tab asks for itself; any other navigation is the
    // shown page's.
    const QUrl asking = type == NavigationTypeTyped ? url : this->url();
    if (!isMainFrame) {
        m_refusals.refused(QStringLiteral("Download from a frame refused"), asking, url.toString());
        return false;
    }
    if (m_context.pages.classify(asking) == PageClassifier::Kind::Foreign) {
        m_refusals.refused(QStringLiteral("Download of a page that may not ask refused"), asking, url.toString());
        return false;
    }
    return true;
}

void HomeBasePage::download(const QString &address)
{
    if (m_context.downloads.downloadFile(address, url()) == DownloadFileManager::Start::Busy)
        m_refusals.refused(QStringLiteral("Download while another runs refused"), url(), address);
}

void HomeBasePage::downloadDataFile(const std::optional<QByteArray> &file, const QString &header)
{
    if (m_context.downloads.offerDataFile(file, header, url()) == DownloadFileManager::Start::Busy)
        m_refusals.refused(QStringLiteral("Download while another runs refused"), url(), header);
}

void HomeBasePage::openRequestedWindowHere(const QUrl &url)
{
    AppLog("createWebViewWithConfiguration");
    // Loaded once the engine has finished with the refused window, which could otherwise
    // stop this navigation.
    if (!url.isEmpty())
        QMetaObject::invokeMethod(
            this, [this, url] { load(url); }, Qt::QueuedConnection);
}

QStringList HomeBasePage::chooseFiles(FileSelectionMode mode, const QStringList &, const QStringList &)
{
    platform::FileDialogRequest request;
    request.multipleSelection = mode == FileSelectOpenMultiple;
    request.chooseFiles = mode != FileSelectUploadFolder;
    request.chooseFolders = mode == FileSelectUploadFolder;
    request.parent = QWebEngineView::forPage(this);
    // The page waits for its answer, as it does for the engine's own dialog.
    QStringList chosen;
    bool answered = false;
    QEventLoop loop;
    QPointer<QEventLoop> waiting(&loop);
    m_context.fileDialogs.chooseOpenItems(request, [&chosen, &answered, waiting](const QStringList &paths) {
        chosen = paths;
        answered = true;
        if (waiting)
            waiting->quit();
    });
    if (!answered)
        loop.exec();
    return chosen;
}

void HomeBasePage::javaScriptAlert(const QUrl &, const QString &message)
{
    AppLog("messss--%s", qUtf8Printable(logExcerpt(message)));
}
