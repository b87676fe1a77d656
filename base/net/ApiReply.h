#pragma once

#include "base/net/HttpClient.h"

#include <QJsonObject>

#include <functional>
#include <optional>

// Reading the replies of the maker's API: the envelope {"resp_code","resp_msg","datas"}
// and the probe reply {"rc","msg"}.
namespace ApiReply
{

using ObjectSuccess = std::function<void(const QJsonObject &reply)>;

// The integer value of a code field: a number (truncated), a flag, or the leading
// digits of a text. No value when the field is absent or reads as no number at all, which
// includes a number that is not finite or beyond the range of qint64.
std::optional<qint64> integerValue(const QJsonObject &reply, const QString &key);

// The field reads as the integer 0. A text without digits is not 0, so a garbled code
// never counts as success.
bool isZero(const QJsonObject &reply, const QString &key);

// A client success callback that hands on the reply's JSON object; a JSON array goes to
// the failure callback.
HttpClient::Success expectingObject(ObjectSuccess success, HttpClient::Failure failure);

} // namespace ApiReply
