#pragma once

#include "base/storage/RVSanboxFileManager.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/ManualScheduler.h"
#include "tests/support/ScopedSettings.h"
#include "tests/support/StdoutCapture.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestTls.h"
#include "ui/MainWindowAccess.h"

#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QWidget>

#include <memory>

namespace testsupport
{

// What a firmware-update window needs around it: the local HTTPS file host, a documents
// folder, a main window to centre on, a manual clock and the captured log.
struct FirmwareWindowRig {
    static constexpr int kImageCap = 20000;
    static constexpr int kDownloadCap = 30000;

    struct Home : MainWindowAccess {
        QWidget *mainWindow() const override { return window.get(); }
        std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    };

    FirmwareWindowRig() { server.listen(); }

    // Serves body at path and returns the https address of it.
    QString serve(const QString &path, const QByteArray &body, int status = 200)
    {
        server.setReply("GET", path, { .status = status, .contentType = "application/octet-stream", .body = body });
        return server.httpsUrl(path).toString();
    }

    QString storedPath(const QString &name) const { return files.getAFilePathBasedOnAFileName(name); }
    QByteArray stored(const QString &name) const
    {
        QFile file(storedPath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    static QString text(const QWidget &window, const char *name)
    {
        const auto *label = window.findChild<QLabel *>(QString::fromLatin1(name));
        return label ? label->text() : QString();
    }
    static QPushButton *button(const QWidget &window, const char *name)
    {
        return window.findChild<QPushButton *>(QString::fromLatin1(name));
    }
    static QProgressBar *progress(const QWidget &window) { return window.findChild<QProgressBar *>(); }
    // The interface texts as the code writes them: the Chinese interface.
    static QString sourceText(const QString &text) { return text; }

    ManualScheduler scheduler;
    ScopedScheduler schedulerScope { scheduler };
    ScopedSettings settings { {
        { QStringLiteral("tls/extraCaCertificates"), testTlsMaterial().caCertificatePath },
        { QStringLiteral("firmware/maxImageBytes"), QString::number(kImageCap) },
        { QStringLiteral("http/maxDownloadBytes"), QString::number(kDownloadCap) },
        { QStringLiteral("http/downloadTimeoutMs"), QStringLiteral("5000") },
    } };
    HttpTestServer server;
    RVSanboxFileManager files { makeTemporaryFolder(QStringLiteral("documents")) };
    Home home;
    StdoutCapture log;
};

} // namespace testsupport
