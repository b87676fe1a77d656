#pragma once

#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <functional>

// The answer to one page request: the handler's data, or why no handler answered.
struct BridgeReply {
    enum class Status {
        Answered,
        UnknownRequest, // no handler is registered for the request's name
        MalformedRequest, // the body is not an object with a request text
    };

    Status status = Status::Answered;
    QJsonValue data; // the handler's result; empty unless answered
    QString error; // why not answered; empty when answered
};

// Hands each page request to the handler registered for its name, so the pages reach the
// other features without this one knowing them. A request body is an object whose
// "request" text is the name, optionally followed by "?" and a query; the handler gets the
// whole body. Main thread.
class BridgeRouter
{
public:
    using Reply = std::function<void(const BridgeReply &reply)>;
    // Calls answer once with its data, now or later, or never when the page gets no answer.
    using Handler = std::function<void(const QJsonObject &body, std::function<void(const QJsonValue &data)> answer)>;

    // A later handler of the same name replaces the earlier one.
    void registerHandler(const QString &name, Handler handler);
    // reply runs with the handler's data when it answers, or at once with an error reply
    // (and a line in the log) when the body is malformed or its name unknown.
    void route(const QJsonValue &body, Reply reply) const;
    // The handler registered under name; null when there is none.
    const Handler *handler(const QString &name) const;

    // The name of a request text: everything before the first "?".
    static QString requestName(const QString &request);

private:
    QHash<QString, Handler> m_handlers;
};
