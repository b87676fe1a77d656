#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

// Reading JSON values into record fields: an absent key gives empty text, 0 or false;
// a number read as text becomes its decimal text; a flag takes a boolean or a number.
namespace JsonFields
{

QString text(const QJsonObject &object, const QString &key);
qint64 integer(const QJsonObject &object, const QString &key);
double number(const QJsonObject &object, const QString &key);
bool flag(const QJsonObject &object, const QString &key);
QStringList textList(const QJsonObject &object, const QString &key);

} // namespace JsonFields
