/*
 * Turns a page's request text into handler calls and their results into JSON text. Requests are
 * matched against RequestTable, and handlers are looked up in the router by the row's name. A
 * caller should ask isAsynchronous first, since synchronousData keeps no answer that comes after a
 * handler returns.
 */
#include "home/bridge/RequestDispatch.h"

#include "home/bridge/BridgeRouter.h"
#include "home/bridge/RequestTable.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <memory>
#include <optional>

namespace RequestDispatch
{
namespace
{

// The handler's data when it answered inline with a value; undefined otherwise.
QJsonValue runHandler(const BridgeRouter &router, const QString &name, const QString &request)
{
    const BridgeRouter::Handler *handler = router.handler(name);
    if (!handler)
        return QJsonValue::Undefined;
    // Only an inline answer counts: the page is waiting for this one.
    auto result = std::make_shared<std::optional<QJsonValue>>();
    // Both values are shared with the answer function, which a handler may keep after this call.
    // Once open is false, a late answer changes nothing.
    auto open = std::make_shared<bool>(true);
    (*handler)(QJsonObject { { QStringLiteral("request"), request } }, [result, open](const QJsonValue &data) {
        if (*open)
            *result = data;
    });
    *open = false;
    return result->value_or(QJsonValue::Undefined);
}

} // namespace

QJsonValue synchronousData(const BridgeRouter &router, const QString &request)
{
    QJsonValue data = QString();
    for (const RequestTable::Row &row : RequestTable::synchronousRows()) {
        if (!RequestTable::matches(request, row))
            continue;
        const QJsonValue result = runHandler(router, row.handlerName, request);
        // A matching row with no handler or no inline answer leaves the data of an earlier row in
        // place.
        if (!result.isUndefined())
            data = result;
    }
    return data;
}

bool isAsynchronous(const QString &request)
{
    // The update check and the undefined file location also match rows 17 and 2 of the synchronous
    // table, so this test has to come before that dispatch.
    return RequestTable::matches(request, RequestTable::openDialog())
        || RequestTable::matches(request, RequestTable::deleteKeyWord())
        || RequestTable::matches(request, RequestTable::chooseFileLocation())
        || RequestTable::matches(request, RequestTable::checkUpdate());
}

QString envelope(const QJsonValue &data, const QString &request)
{
    // Qt leaves out a key whose value is undefined, so data must be a defined value for the page
    // to find it.
    const QJsonObject envelope {
        { QStringLiteral("message"), QStringLiteral("获取成功") },
        { QStringLiteral("code"), 0 },
        { QStringLiteral("data"), data },
        { QStringLiteral("request"), request },
    };
    return QString::fromUtf8(QJsonDocument(envelope).toJson(QJsonDocument::Compact));
}

QString jsonText(const QJsonValue &value)
{
    // A document holds only objects and arrays; a scalar goes through a one-item array.
    const QByteArray array = QJsonDocument(QJsonArray { value }).toJson(QJsonDocument::Compact);
    // Cuts off the two brackets: 5 becomes "[5]", three bytes, of which the middle one is kept.
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

} // namespace RequestDispatch
