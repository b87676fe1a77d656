/*
 * Turns an address offered by a page into a file on disk, in steps that hand on to each other by
 * callback: the address is checked, its bytes are fetched or decoded, a suffix is chosen, and the
 * save dialog's answer leads to the write. One Running object travels through these callbacks as a
 * shared pointer and keeps m_running set, so a path that drops it, by refusal, error or dismissal,
 * frees the manager for the next download. A data address skips the network and joins the same
 * path through offerLater. Refusals go to the log; a failed write is also shown to the user.
 */
#include "home/web/DownloadFileManager.h"

#include "base/net/GuardedReply.h"
#include "base/net/HttpLimits.h"
#include "base/net/TlsTrust.h"
#include "base/net/UrlRedaction.h"
#include "base/prefs/NepLocalizedString.h"
#include "base/storage/SaveFileCommit.h"
#include "base/util/AppLog.h"
#include "base/util/LogExcerpt.h"
#include "base/util/SharedInstance.h"
#include "home/web/DataAddress.h"
#include "home/web/PageFileFetch.h"
#include "platform/FileDialogs.h"
#include "ui/MainWindowAccess.h"
#include "ui/RVToastManager.h"

#include <QNetworkReply>
#include <QSaveFile>
#include <QTimer>

#include <array>
#include <utility>

namespace
{

// Each entry keeps its dot, so "mypdf" is no match. The array size must equal the number of
// entries: a larger one would leave null pointers at the end, and an empty suffix matches every
// text.
const std::array<const char *, 11> DownloadSuffixes
    = { ".pptx", ".docx", ".doc", ".xls", ".xlsx", ".pdf", ".zip", ".ppt", ".txt", ".jpg", ".png" };

// First match wins; several rows are deliberately not the usual suffix of their type.
const std::array<std::pair<const char *, const char *>, 15> MediaTypeSuffixes = { {
    { "application/vnd.openxmlformats-officedocument.wordprocessingml.document", "docx" },
    { "application/msword", "docx" },
    { "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet", "xlsx" },
    { "application/octet-stream", "xlsx" },
    { "application/vnd.openxmlformats-officedocument.presentationml.presentation", "pptx" },
    { "application/pdf", "pdf" },
    { "attachment/file", "jpeg" },
    { "application/zip", "xmind" },
    { "image/png", "png" },
    { "image/jpeg", "jpeg" },
    { "image/gif", "gif" },
    { "audio/mpeg", "mpeg" },
    { "video/mp4", "mp4" },
    { "text/plain", "txt" },
    { "image/svg", "svg" },
} };

// The name offered for a file whose answer suggests none (a data address).
const QString UnnamedFile = QStringLiteral("download");

bool endsWithDownloadSuffix(const QString &text)
{
    for (const char *suffix : DownloadSuffixes) {
        if (text.endsWith(QLatin1String(suffix)))
            return true;
    }
    return false;
}

// QUrl lower-cases the scheme while parsing, so "HTTPS" passes too. The host is required because a
// text such as "http:file" parses with a scheme but names no server.
bool isWebAddress(const QUrl &url)
{
    const QString scheme = url.scheme();
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty();
}

// For the log: never a query, which may carry a token, nor a data address's content.
QString shown(const QString &text)
{
    // In a data address without a comma indexOf gives -1, and left(-1) returns the whole text, so
    // a header that was already cut comes through unchanged.
    if (DataAddressReader::isDataAddress(text))
        return text.left(text.indexOf(QLatin1Char(',')));
    return withoutUrlSecrets(QUrl(text).toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo));
}

// The reason first: the address may be long enough to be cut.
QString failure(const QString &description, const QString &text)
{
    // Both values go into one arg() call, which fills the places in a single pass. Chained calls
    // would take a "%2" inside the description, or one left by a percent escape, for a place to
    // fill.
    return QStringLiteral("%1: %2").arg(logExcerpt(description, 60), shown(text));
}

} // namespace

// Sets the flag for as long as the object lives. It is created only after m_running was found
// false: a second one would clear the flag when it goes, while the first download still runs.
// Copying is deleted for the same reason, and callbacks share one object through shared_ptr.
class DownloadFileManager::Running
{
public:
    explicit Running(bool &flag)
        : m_flag(flag)
    {
        m_flag = true;
    }
    ~Running() { m_flag = false; }
    Running(const Running &) = delete;
    Running &operator=(const Running &) = delete;

private:
    // A reference into the manager, which must therefore outlive each callback that holds a
    // Running.
    bool &m_flag;
};

DownloadFileManager &DownloadFileManager::sharedDownloadFileManager()
{
    return SharedInstance<DownloadFileManager>::get();
}

// Neighbours is a struct of references, so copying it copies no service; they must all outlive the
// manager.
DownloadFileManager::DownloadFileManager(const Neighbours &neighbours)
    : m_neighbours(neighbours)
{
}

bool DownloadFileManager::isDownload(const QString &text)
{
    if (text.startsWith(QLatin1String("data:image/png")) || text.startsWith(QLatin1String("data:att"))
        || endsWithDownloadSuffix(text))
        return true;
    // Covers https as well, by its first four letters. An address ending in "a.pdf?v=2" fails the
    // test above but is a download here, because only the part up to "a.pdf" is compared.
    if (text.startsWith(QLatin1String("http")))
        return endsWithDownloadSuffix(text.section(QLatin1Char('?'), 0, 0));
    return false;
}

QString DownloadFileManager::getFileSuffixWithFileName(const QString &fileName, const QString &body)
{
    if (body.startsWith(QLatin1String("http")))
        return fileName.section(QLatin1Char('.'), -1);
    // The media type is matched as a prefix, so parameters after it do not matter and
    // "data:image/svg+xml" finds the "image/svg" row.
    for (const auto &[mediaType, suffix] : MediaTypeSuffixes) {
        if (body.startsWith(QLatin1String("data:") + QLatin1String(mediaType)))
            return QLatin1String(suffix);
    }
    return {};
}

DownloadFileManager::Start DownloadFileManager::downloadFile(const QString &text, const QUrl &page)
{
    const bool data = DataAddressReader::isDataAddress(text);
    if (!data && !isWebAddress(QUrl(text))) {
        m_refusals.refused(QStringLiteral("Not downloaded (only http, https and data addresses)"), page, shown(text));
        return Start::NotFetched;
    }
    // Tested after the address, so an unusable address is answered NotFetched even while another
    // download runs.
    if (m_running)
        return Start::Busy;
    auto running = std::make_shared<Running>(m_running);
    if (data) {
        // Decoded at once, but a refused address still answers Started: the empty optional travels
        // on and is logged in offerLater.
        const std::optional<QByteArray> file = DataAddressReader::decode(text, maxBytes());
        offerLater(file, shown(text), page, std::move(running));
        return Start::Started;
    }
    QNetworkRequest request { QUrl(text) };
    // Follows redirections, for instance from http to https, but not from https down to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setSslConfiguration(TlsTrust::configuration(m_neighbours.settings));
    GuardedReply::boundReadAhead(request);
    QNetworkReply *reply = m_network.get(request);
    // The callback's copy of running outlives this method's own, so the flag stays set after the
    // return until the fetch has answered.
    new PageFileFetch(reply, maxBytes(), HttpLimits::downloadTimeoutMs(m_neighbours.settings),
        HttpLimits::readBufferBytes(m_neighbours.settings),
        [this, text, page, running](PageFileFetch::Outcome outcome) mutable {
            // Taken out, so the download ends here unless the dialog keeps it.
            std::shared_ptr<Running> held = std::move(running);
            if (const auto *error = std::get_if<HttpError>(&outcome)) {
                m_refusals.refused(QStringLiteral("Download failed"), page, failure(error->description, text));
                return;
            }
            offerToSave(std::get<PageFile>(outcome), text, page, std::move(held));
        });
    return Start::Started;
}

DownloadFileManager::Start DownloadFileManager::offerDataFile(
    const std::optional<QByteArray> &file, const QString &header, const QUrl &page)
{
    if (m_running)
        return Start::Busy;
    offerLater(file, header, page, std::make_shared<Running>(m_running));
    return Start::Started;
}

// The timer's context is m_network because this class is no QObject: once the network manager is
// destroyed with its owner, a waiting callback is dropped instead of using a manager that is gone.
void DownloadFileManager::offerLater(
    const std::optional<QByteArray> &file, const QString &header, const QUrl &page, std::shared_ptr<Running> running)
{
    // Answered later, as a fetched file is.
    QTimer::singleShot(0, &m_network, [this, file, header, page, running]() mutable {
        std::shared_ptr<Running> held = std::move(running);
        if (!file) {
            m_refusals.refused(
                QStringLiteral("Download failed"), page, failure(QStringLiteral("The file is too large"), header));
            return;
        }
        // The name is left empty, so offerToSave falls back to UnnamedFile and takes the suffix
        // from the header's media type.
        offerToSave(PageFile { *file, QString() }, header, page, std::move(held));
    });
}

qint64 DownloadFileManager::maxBytes() const
{
    // Asked of the settings on each call; longestOffer derives from it, so the two limits agree.
    return HttpLimits::maxDownloadBytes(m_neighbours.settings);
}

qsizetype DownloadFileManager::longestOffer() const
{
    return DataAddressReader::longestFor(maxBytes());
}

void DownloadFileManager::offerToSave(
    const PageFile &file, const QString &text, const QUrl &page, std::shared_ptr<Running> running)
{
    const QString suffix = getFileSuffixWithFileName(file.suggestedName, text);
    // Only a web address can give "html" here, since no row of MediaTypeSuffixes does. Returning
    // drops running, which ends the download.
    if (suffix.isEmpty() || suffix == QLatin1String("html")) {
        m_refusals.refused(QStringLiteral("Not offered for saving (no suffix but html)"), page,
            QStringLiteral("suffix \"%1\": %2").arg(logExcerpt(suffix, 40), shown(text)));
        return;
    }
    const QString name = file.suggestedName.isEmpty() ? UnnamedFile : file.suggestedName;
    platform::FileDialogRequest request;
    request.suggestedName = name;
    request.nameFilters = { QStringLiteral("*.%1").arg(suffix) };
    request.defaultSuffix = suffix;
    request.parent = m_neighbours.mainWindow.mainWindow();
    m_neighbours.fileDialogs.chooseSavePath(
        request, [this, body = file.body, running](const std::optional<QString> &path) mutable {
            // Held until the write below is done, so a new download cannot start in the middle of
            // it. Without a path nothing is written and the download simply ends.
            const std::shared_ptr<Running> held = std::move(running);
            if (path)
                write(body, *path);
        });
}

void DownloadFileManager::write(const QByteArray &body, const QString &path)
{
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failure
    // leaves a file already at that path as it was. An open that fails is reported through the
    // same optional as a failed write.
    const std::optional<QString> failure
        = file.open(QIODevice::WriteOnly) ? SaveFileCommit::write(file, body) : file.errorString();
    if (!failure)
        return;
    AppLog("Cannot save the file %s: %s", qUtf8Printable(path), qUtf8Printable(*failure));
    m_neighbours.toast.showText(NepLocalizedString::nepAppLocalizedString(
                                    QStringLiteral("文件保存失败"), m_neighbours.language, m_neighbours.stringTables),
        2);
}
