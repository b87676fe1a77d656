#pragma once

#include "home/web/RefusalLog.h"

#include <QNetworkAccessManager>
#include <QString>

#include <memory>
#include <optional>

class LanguageManger;
class LocalizedStringTables;
class MainWindowAccess;
class RVToastManager;
class ServiceSettings;
struct PageFile;

namespace platform
{
class FileDialogs;
}

// Files that pages offer: which navigations are downloads, and saving a web or data
// address's file where the user chooses in a save dialog, a sheet on the main window.
// Only http, https and data addresses are fetched, one at a time; nothing is reported to
// the page. What is not saved is logged once per kind and origin of the page offering it.
class DownloadFileManager
{
public:
    struct Neighbours {
        platform::FileDialogs &fileDialogs;
        RVToastManager &toast;
        const LanguageManger &language;
        LocalizedStringTables &stringTables;
        const ServiceSettings &settings;
        MainWindowAccess &mainWindow;
    };

    enum class Start {
        Started,
        NotFetched, // not a web or data address
        Busy, // another download runs until its dialog is answered
    };

    static DownloadFileManager &sharedDownloadFileManager();

    explicit DownloadFileManager(const Neighbours &neighbours);

    // Case-sensitive: a data address of a PNG or an attachment, or a text (for web
    // addresses, the part before the first "?") ending in one of the download suffixes.
    static bool isDownload(const QString &text);
    // The suffix to save under: for a web address the file name's last "."-part, for a
    // data address the suffix of its media type; empty when there is none.
    static QString getFileSuffixWithFileName(const QString &fileName, const QString &body);

    // Fetches the file (web address or data address) that the page offers and, when it
    // arrived whole with a suffix other than "html", offers it in a save dialog. While one
    // download runs, from its fetch until its dialog is answered, another is not started.
    Start downloadFile(const QString &text, const QUrl &page);
    // The same for a data address that the page's bridge has read already: its file, or
    // nothing when it was refused, and its header ("data:" and the media type).
    Start offerDataFile(const std::optional<QByteArray> &file, const QString &header, const QUrl &page);
    bool isDownloading() const { return m_running; }
    // The largest file saved, and the longest data address a page may offer for it.
    qint64 maxBytes() const;
    qsizetype longestOffer() const;

private:
    // Held by the callbacks of the running download; the last one to go ends it, so a
    // dialog that goes without an answer ends it too.
    class Running;

    void offerLater(const std::optional<QByteArray> &file, const QString &header, const QUrl &page,
        std::shared_ptr<Running> running);
    void offerToSave(const PageFile &file, const QString &text, const QUrl &page, std::shared_ptr<Running> running);
    void write(const QByteArray &body, const QString &path);

    Neighbours m_neighbours;
    QNetworkAccessManager m_network;
    bool m_running = false;
    RefusalLog m_refusals;
};
