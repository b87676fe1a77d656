/*
 * Decides what happens to each navigation of a web view: load it, hand it to the download manager
 * or the desktop, or drop it. acceptNavigationRequest first lets the owner take the navigation
 * over, then askingFor works out which page is behind it, and judge applies the rules with that
 * knowledge. Requests for new windows take a detour: they are judged once the page has told which
 * addresses its main frame asked for, and then loaded here, with m_windowLoad carrying the asker
 * over to the navigation that load() causes. File choosing and alerts are answered here too, in
 * place of the engine's dialogs.
 */
#include "home/web/HomeBasePage.h"

#include "base/util/AppLog.h"
#include "base/util/LogExcerpt.h"
#include "base/util/Scheduler.h"
#include "home/web/DownloadFileManager.h"
#include "home/web/HomeWebContext.h"
#include "home/web/HomeWebProfile.h"
#include "home/web/NavigationRules.h"
#include "home/web/OpenedWindowNotes.h"
#include "home/web/PageClassifier.h"
#include "home/web/PageScripts.h"
#include "platform/FileDialogs.h"
#include "platform/Workspace.h"

#include <QEventLoop>
#include <QPointer>
#include <QWebEngineNewWindowRequest>
#include <QWebEngineProfile>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <algorithm>

// The context is kept by reference and its profile is used by the engine, so both must outlive the
// page.
HomeBasePage::HomeBasePage(const HomeWebContext &context, QObject *parent)
    : QWebEnginePage(&context.profile.profile(), parent)
    , m_context(context)
    , m_alertLines(AlertBurst, AlertsPerSecond, Scheduler::shared())
{
    settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, true);
    // Lets scripts open windows without a user's click; the requests then arrive at the handler
    // below.
    settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, true);
    settings()->setFontSize(QWebEngineSettings::MinimumFontSize, 0);
    // The page's own background shows through to the view's white.
    setBackgroundColor(Qt::transparent);
    scripts().insert(OpenedWindowNotes::scripts());
    // The handler never calls openIn() on the request, so the engine makes no window, and only the
    // address is used.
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
    // Asked before the rules, so for an address the owner takes over no download starts and no
    // refusal is logged.
    if (isMainFrame && m_takeover && m_takeover(url))
        return false;
    return judge(url, askingFor(url, type, isMainFrame));
}

// Finds the page to hold responsible for a navigation. For the main frame it also records the
// answer, since redirections arrive later as navigations of their own: if page A follows a link to
// B and B redirects to a PDF, the PDF still counts as asked for by A. Navigations inside frames
// leave that record alone.
HomeBasePage::Asking HomeBasePage::askingFor(const QUrl &url, NavigationType type, bool isMainFrame)
{
    if (!isMainFrame)
        return { this->url(), false };
    if (type == NavigationTypeRedirect)
        return m_mainFrameAsking;
    // The application's own load of a tab asks for itself, unless it was made for a new
    // window; any other navigation is the shown page's.
    if (type == NavigationTypeTyped)
        m_mainFrameAsking = m_windowLoad && m_windowLoad->url == url ? m_windowLoad->asking : Asking { url, true };
    else
        m_mainFrameAsking = { this->url(), true };
    // The note is good for one navigation only; a later load of the same address by the
    // application asks for itself again.
    m_windowLoad.reset();
    return m_mainFrameAsking;
}

// False means that the engine must not load the address, either because it was dealt with in
// another way or because it was refused.
bool HomeBasePage::judge(const QUrl &url, const Asking &asking)
{
    const QString address = url.toString(QUrl::FullyEncoded);
    switch (m_context.rules.decide(address)) {
    case NavigationRules::Action::ReadBlob:
        if (!mayDownload(address, asking))
            return false;
        // The script runs in the page that is still shown, and the navigation itself is refused. A
        // null result means that it raised no exception.
        runJavaScript(PageScripts::reportingErrors(PageScripts::readBlob(address)), [](const QVariant &error) {
            if (!error.isNull())
                AppLog("代码注入失败：%s", qUtf8Printable(logExcerpt(error.toString())));
        });
        return false;
    case NavigationRules::Action::Download:
        if (mayDownload(address, asking)) {
            AppLog("download files");
            download(address);
        }
        return false;
    case NavigationRules::Action::Cancel:
        return false;
    case NavigationRules::Action::OpenExternally:
        // Anyone else's navigation there is an ordinary one.
        if (!mayOpenInTheBrowser(asking))
            return true;
        m_context.workspace.openURL(url);
        return false;
    case NavigationRules::Action::Allow:
        break;
    }
    return true;
}

// The frame test comes first, so a frame's request is logged as such whatever its page is. The
// page logged is the asker's, which after a redirection need not be the address asked for.
bool HomeBasePage::mayDownload(const QString &address, const Asking &asking)
{
    if (!asking.mainFrame) {
        m_refusals.refused(QStringLiteral("Download from a frame refused"), asking.page, address);
        return false;
    }
    if (m_context.pages.classify(asking.page) == PageClassifier::Kind::Foreign) {
        m_refusals.refused(QStringLiteral("Download of a page that may not ask refused"), asking.page, address);
        return false;
    }
    return true;
}

bool HomeBasePage::mayOpenInTheBrowser(const Asking &asking) const
{
    // The same two conditions as in mayDownload, but without a log line, because a refusal here
    // only means that the address loads in this page.
    return asking.mainFrame && m_context.pages.classify(asking.page) != PageClassifier::Kind::Foreign;
}

void HomeBasePage::download(const QString &address)
{
    // Only Busy is logged here; the download manager logs NotFetched and later failures itself.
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
    if (url.isEmpty())
        return;
    // Taken before the script's answer, which comes later, when this page may already show another
    // address.
    const QUrl page = this->url();
    // Answered once the engine has finished with the refused window, which could otherwise
    // stop the load.
    runJavaScript(
        OpenedWindowNotes::takeNoted(), QWebEngineScript::ApplicationWorld, [this, url, page](const QVariant &noted) {
            // No value: the page is going away.
            if (!noted.isValid())
                return;
            const QVariantList addresses = noted.toList();
            // Parsed addresses are compared, not texts. An address that is not among the noted
            // ones counts as asked for by a frame, and so may neither download nor open the
            // browser.
            const bool mainFrame = std::any_of(addresses.cbegin(), addresses.cend(),
                [&url](const QVariant &address) { return QUrl(address.toString()) == url; });
            const Asking asking { page, mainFrame };
            if (!judge(url, asking))
                return;
            // Must be set before load(), which comes back through acceptNavigationRequest as a
            // typed navigation and is judged a second time. Without the note the address would
            // count as asking for itself from the main frame, and one just denied the browser
            // could get it then.
            m_windowLoad = WindowLoad { url, asking };
            load(url);
        });
}

QStringList HomeBasePage::chooseFiles(FileSelectionMode mode, const QStringList &, const QStringList &)
{
    platform::FileDialogRequest request;
    // Only the folder mode picks folders, and only the multiple mode takes several items; any
    // other mode picks one file.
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
    // The dialog may answer before chooseOpenItems returns. quit() has no effect on a loop that is
    // not yet running, so entering it then would wait forever.
    if (!answered)
        loop.exec();
    return chosen;
}

void HomeBasePage::javaScriptAlert(const QUrl &, const QString &message)
{
    // With a burst of 50, a page that raises 60 alerts at once gets about 50 lines, and the rest
    // fall under a single refusal.
    if (!m_alertLines.take()) {
        m_refusals.refused(QStringLiteral("Alert past the number a page may log, not logged"), url(), message);
        return;
    }
    // The page's text is passed as an argument and not as the format, so percent signs in it are
    // plain text.
    AppLog("messss--%s", qUtf8Printable(logExcerpt(message)));
}
