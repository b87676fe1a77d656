/*
 * Checks how BridgeRouter picks a handler from a request body and what comes back when it can't.
 * The fixture registers handlers that echo their name and the request, so a reply shows which one
 * ran and what it was given. The helper route() collects a reply that arrives during the call,
 * while the test of late answers keeps its own variable. Failures come back as a status with an
 * error text, which is also written to the log.
 */
#include "home/bridge/BridgeRouter.h"
#include "tests/support/StdoutCapture.h"

#include <QJsonArray>
#include <QList>

#include <gtest/gtest.h>

#include <optional>

namespace
{

using Status = BridgeReply::Status;

// A router with two handlers that answer with their name and the request text they got.
class BridgeRouterTest : public ::testing::Test
{
protected:
    BridgeRouterTest()
    {
        for (const QString &name : { QStringLiteral("device/productInfo"), QStringLiteral("app/langList") })
            router.registerHandler(name, echo(name));
    }

    // Makes a handler that answers at once with the given name, which may differ from the name it
    // is registered under; the replacement tests rely on that.
    static BridgeRouter::Handler echo(const QString &handlerName)
    {
        // Captures the name by value, because the handler outlives the reference passed in.
        return [handlerName](const QJsonObject &body, auto answer) {
            answer(QJsonObject { { QStringLiteral("handler"), handlerName },
                { QStringLiteral("request"), body.value(QLatin1String("request")) } });
        };
    }

    // Builds a well-formed body. Of its two fields request is the one that counts: a body with
    // only onSuccess is malformed.
    static QJsonObject request(const QString &text)
    {
        return { { QStringLiteral("request"), text }, { QStringLiteral("onSuccess"), QStringLiteral("callback") } };
    }

    // Returns the reply, or nothing if the handler hasn't answered by the time the router returns.
    // Use it only with handlers that answer at once: the callback refers to a local variable, so a
    // later answer would write to a variable that is gone.
    std::optional<BridgeReply> route(const QJsonValue &body)
    {
        std::optional<BridgeReply> received;
        router.route(body, [&received](const BridgeReply &reply) {
            // A second reply for one request fails here, where a plain assignment would just hide
            // the first.
            EXPECT_FALSE(received.has_value()) << "one reply per request";
            received = reply;
        });
        return received;
    }

    BridgeRouter router;
};

TEST_F(BridgeRouterTest, AnswersThroughTheHandlerOfTheRequestsName)
{
    struct Case {
        const char *what;
        // A QJsonValue, not an object, so that text and array bodies can be tried too.
        QJsonValue body;
        Status status;
        QString handler; // when answered
        QString logged; // when not answered
    };
    // The name is the text before the question mark and must match a registered one completely.
    // app/langList?type=asr finds app/langList, but device/productInfo/v2 and x/app/langList find
    // nothing. An unmatched name is an unknown request; a body without a usable name is malformed,
    // which includes ?type=asr, whose name is empty.
    const QList<Case> cases = {
        { "a registered name", request(QStringLiteral("device/productInfo")), Status::Answered,
            QStringLiteral("device/productInfo"), {} },
        { "a registered name with a query", request(QStringLiteral("app/langList?type=asr")), Status::Answered,
            QStringLiteral("app/langList"), {} },
        { "a longer path of a registered name", request(QStringLiteral("device/productInfo/v2")),
            Status::UnknownRequest, {}, QStringLiteral("unknown request device/productInfo/v2") },
        { "a registered name inside another text", request(QStringLiteral("x/app/langList")), Status::UnknownRequest,
            {}, QStringLiteral("unknown request x/app/langList") },
        { "an unknown name", request(QStringLiteral("app/appInfo")), Status::UnknownRequest, {},
            QStringLiteral("unknown request app/appInfo") },
        { "a text body", QJsonValue(QStringLiteral("device/productInfo")), Status::MalformedRequest, {},
            QStringLiteral("malformed request") },
        { "an array body", QJsonArray { QStringLiteral("device/productInfo") }, Status::MalformedRequest, {},
            QStringLiteral("malformed request") },
        { "no request", QJsonObject { { QStringLiteral("onSuccess"), QStringLiteral("callback") } },
            Status::MalformedRequest, {}, QStringLiteral("malformed request") },
        { "a request that is a number", QJsonObject { { QStringLiteral("request"), 5 } }, Status::MalformedRequest, {},
            QStringLiteral("malformed request") },
        { "an empty request", request(QString()), Status::MalformedRequest, {}, QStringLiteral("malformed request") },
        { "a query without a name", request(QStringLiteral("?type=asr")), Status::MalformedRequest, {},
            QStringLiteral("malformed request") },
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.what);
        // A new capture for each row, so the line logged for one row can't satisfy the next.
        testsupport::StdoutCapture log;
        const std::optional<BridgeReply> reply = route(row.body);

        // Stops the test before the reply is dereferenced.
        ASSERT_TRUE(reply.has_value()) << "every request is answered at once here";
        EXPECT_EQ(reply->status, row.status);
        if (row.status == Status::Answered) {
            const QJsonObject data = reply->data.toObject();
            EXPECT_EQ(data.value(QLatin1String("handler")).toString(), row.handler);
            // The query is cut off only for the lookup: for app/langList?type=asr the handler
            // still sees the full text.
            EXPECT_EQ(data.value(QLatin1String("request")), row.body.toObject().value(QLatin1String("request")))
                << "the handler gets the whole body";
            EXPECT_TRUE(reply->error.isEmpty());
        } else {
            // An unanswered request carries no data; undefined and null both pass.
            EXPECT_TRUE(reply->data.isUndefined() || reply->data.isNull());
            // The error and the log need only contain the expected words, so more text around them
            // is allowed.
            EXPECT_TRUE(reply->error.contains(row.logged)) << qPrintable(reply->error);
            EXPECT_TRUE(log.text().contains(row.logged)) << qPrintable(log.text());
        }
    }
}

TEST_F(BridgeRouterTest, ALaterHandlerOfTheSameNameReplacesTheEarlierOne)
{
    // The constructor has already registered app/langList, so this is the second handler under
    // that name.
    router.registerHandler(QStringLiteral("app/langList"), echo(QStringLiteral("replacement")));

    const std::optional<BridgeReply> replaced = route(request(QStringLiteral("app/langList?type=asr")));
    ASSERT_TRUE(replaced.has_value());
    EXPECT_EQ(replaced->data.toObject().value(QLatin1String("handler")).toString(), QStringLiteral("replacement"));
    // Replacing one entry must leave the rest of the table as it was.
    const std::optional<BridgeReply> other = route(request(QStringLiteral("device/productInfo")));
    ASSERT_TRUE(other.has_value());
    EXPECT_EQ(other->data.toObject().value(QLatin1String("handler")).toString(), QStringLiteral("device/productInfo"))
        << "other names keep their handlers";
}

// A handler that waits for the user (a file chooser) answers later, or never.
TEST_F(BridgeRouterTest, AHandlerMayAnswerLater)
{
    // Holds the router's answer function after route() has returned. It is declared before the
    // handler that fills it by reference, and nothing calls that handler once the test is over.
    std::function<void(const QJsonValue &)> pending;
    router.registerHandler(
        QStringLiteral("operation/openDialog"), [&pending](const QJsonObject &, auto answer) { pending = answer; });
    // The helper route() can't be used here, since its variable ends with the call and the answer
    // comes afterwards.
    std::optional<BridgeReply> received;
    router.route(
        request(QStringLiteral("operation/openDialog")), [&received](const BridgeReply &reply) { received = reply; });
    // An unanswered request isn't an error: the router reports nothing until the handler does.
    EXPECT_FALSE(received.has_value());

    ASSERT_TRUE(pending);
    // The late answer goes through the same callback and arrives as an ordinary Answered reply.
    pending(QJsonObject { { QStringLiteral("path"), QStringLiteral("/tmp/a") } });
    ASSERT_TRUE(received.has_value());
    EXPECT_EQ(received->status, Status::Answered);
    EXPECT_EQ(received->data.toObject().value(QLatin1String("path")).toString(), QStringLiteral("/tmp/a"));
}

// A handler may register handlers while it runs (a page that changes what it may ask).
TEST_F(BridgeRouterTest, AHandlerMayReplaceItselfWhileItRuns)
{
    // Fills the table before the test proper: 64 entries now and 448 more, numbers 64 to 511,
    // while the handler runs. Growth of that size makes it likely that a container moves its
    // entries during the call.
    for (int i = 0; i < 64; ++i)
        router.registerHandler(QStringLiteral("filler/%1").arg(i), echo(QStringLiteral("filler")));
    const QString name = QStringLiteral("app/selfReplacing");
    const QString answer = QStringLiteral("answered after replacing itself, from a long captured text");
    // The handler captures its name and answer by value and still needs them after its own entry
    // has been overwritten. The router must therefore keep the running handler alive by itself,
    // and not call it through a reference into the table.
    router.registerHandler(name, [this, name, answer](const QJsonObject &, auto reply) {
        router.registerHandler(name, echo(QStringLiteral("replacement")));
        for (int i = 64; i < 512; ++i)
            router.registerHandler(QStringLiteral("filler/%1").arg(i), echo(QStringLiteral("filler")));
        // Reads a captured value after the replacement; this is the step that breaks if the
        // closure was destroyed along with its entry.
        reply(answer);
    });

    // The request under way is still answered by the old handler; the replacement takes effect
    // from the next request on.
    const std::optional<BridgeReply> first = route(request(name));
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->data.toString(), answer);
    const std::optional<BridgeReply> second = route(request(name));
    ASSERT_TRUE(second.has_value());
    EXPECT_EQ(second->data.toObject().value(QLatin1String("handler")).toString(), QStringLiteral("replacement"));
}

} // namespace
