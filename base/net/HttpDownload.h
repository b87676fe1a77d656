#pragma once

#include "base/net/GuardedReply.h"

#include <QSaveFile>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <variant>

// One running file download. The body is streamed into a QSaveFile in the folder under
// the caller's name, or else the name the headers suggest (or the address's), reduced to a
// safe base name; only a whole, successful reply is committed, so a failed one leaves no
// file. It fails at its deadline, on a status outside 200-299 and as soon as the body passes
// the size limit.
class HttpDownload : public GuardedReply
{
public:
    using Outcome = std::variant<QString, HttpError>; // the saved file's path, or why not

    struct Limits {
        qint64 maxBytes;
        int timeoutMs;
        qint64 readBufferBytes;
    };

    struct Destination {
        QString folder;
        QString fileName; // empty: the name the reply suggests
    };

    HttpDownload(
        QNetworkReply *reply, const Destination &destination, const Limits &limits, std::function<void(Outcome)> done);

private:
    void checkHeaders() override;
    void readArrived() override;
    void finish() override;
    void abortWith(const HttpError &error) override;
    // Tells the failure now and leaves the reply to Qt, which fails it itself.
    void failOnStatus(const HttpError &error);
    // Hands the outcome to done, the first time only.
    void report(Outcome outcome);
    std::optional<HttpError> openFile();
    Outcome judgeFinished();

    Destination m_destination;
    Limits m_limits;
    std::function<void(Outcome)> m_done;
    std::unique_ptr<QSaveFile> m_file;
    qint64 m_written = 0;
    std::optional<HttpError> m_failure;
};
