#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace HttpParameters
{

// A parameter value as the text that goes into a query, a form or a multipart field:
// numbers in decimal, flags as 1 or 0, lists and maps as compact JSON.
QString text(const QVariant &value);

// "key=value&..." in key order, every key and value percent-encoded, so "+", "&" and
// "=" inside values (Base64 text, user text) arrive unchanged.
QByteArray encoded(const QVariantMap &parameters);

} // namespace HttpParameters
