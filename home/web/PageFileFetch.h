#pragma once

#include "base/net/GuardedReply.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>
#include <variant>

// A file that a page offers, read into memory: a web address's body (only when the
// server answers 200-299) or a data address's content, with the name the answer suggests.
struct PageFile {
    QByteArray body;
    QString suggestedName; // a safe base name with its percent escapes decoded; may be empty
};

// One running fetch of a page's file from a web address; it lives as a child of the reply
// and hands its one outcome to done. It fails at its deadline and once the body passes the
// size limit.
class PageFileFetch : public GuardedReply
{
public:
    using Outcome = std::variant<PageFile, HttpError>;

    PageFileFetch(QNetworkReply *reply, qint64 maxBytes, int timeoutMs, qint64 readBufferBytes,
        std::function<void(Outcome)> done);

private:
    void checkHeaders() override;
    void readArrived() override;
    void finish() override;
    void abortWith(const HttpError &error) override;
    Outcome judgeFinished() const;
    QString suggestedName() const;

    qint64 m_maxBytes;
    std::function<void(Outcome)> m_done;
    QByteArray m_body;
    std::optional<HttpError> m_failure;
};
