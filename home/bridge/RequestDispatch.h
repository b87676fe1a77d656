#pragma once

#include <QJsonValue>
#include <QString>

class BridgeRouter;

// The synchronous dispatch and the reply envelope, apart from the neighbours that the
// asynchronous requests need.
namespace RequestDispatch
{
// Runs every matching row of the table in order; the last handler that answered inline with
// a value gives the data, else the empty text.
QJsonValue synchronousData(const BridgeRouter &router, const QString &request);
bool isAsynchronous(const QString &request);
// {"message":"获取成功","code":0,"data":data,"request":request} as compact JSON text.
QString envelope(const QJsonValue &data, const QString &request);
// A value as compact JSON text (a JSON string's own JSON text for a string).
QString jsonText(const QJsonValue &value);
} // namespace RequestDispatch
