/*
 * Turns parameter values into text and joins them into an encoded query or form body.
 */
#include "base/net/HttpParameters.h"

#include <QJsonDocument>
#include <QUrl>

namespace HttpParameters
{

QString text(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    // toString() would give an empty string for these containers.
    case QMetaType::QVariantMap:
    case QMetaType::QVariantList:
        return QString::fromUtf8(QJsonDocument::fromVariant(value).toJson(QJsonDocument::Compact));
    default:
        return value.toString();
    }
}

QByteArray encoded(const QVariantMap &parameters)
{
    QByteArrayList pairs;
    // With a = "1+1" and b = true the result is "a=1%2B1&b=1"; an empty map gives an empty body.
    for (auto it = parameters.cbegin(); it != parameters.cend(); ++it)
        pairs.append(QUrl::toPercentEncoding(it.key()) + '=' + QUrl::toPercentEncoding(text(it.value())));
    return pairs.join('&');
}

} // namespace HttpParameters
