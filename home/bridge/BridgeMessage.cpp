#include "home/bridge/BridgeMessage.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace BridgeMessage
{
namespace
{

// A document holds only objects and arrays: a body of any kind is read as the one item of an
// array, and a text that makes more or fewer items than one is no body.
std::optional<QJsonValue> readBody(const QString &bodyJson)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(QStringLiteral("[%1]").arg(bodyJson).toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || document.array().size() != 1)
        return std::nullopt;
    return document.array().at(0);
}

} // namespace

std::optional<Query> readQuery(const QString &bodyJson)
{
    const std::optional<QJsonValue> body = readBody(bodyJson);
    if (!body || !body->isObject())
        return std::nullopt;
    const QJsonObject object = body->toObject();
    const QJsonValue request = object.value(QLatin1String("request"));
    if (!request.isString())
        return std::nullopt;
    return Query { request.toString(), object.value(QLatin1String("onSuccess")).toString() };
}

std::optional<QString> readFileOffer(const QString &bodyJson)
{
    const std::optional<QJsonValue> body = readBody(bodyJson);
    if (!body || !body->isString())
        return std::nullopt;
    return body->toString();
}

bool isCallableName(const QString &name)
{
    // \z, not $, which would also let a name end in a line break.
    static const QRegularExpression identifierPath(QStringLiteral(R"(\A[A-Za-z_$][\w$]*(\.[A-Za-z_$][\w$]*)*\z)"));
    return identifierPath.match(name).hasMatch();
}

} // namespace BridgeMessage
