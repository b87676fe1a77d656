#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Reading JSON values into record fields: an absent key gives empty text, 0 or false;
// a number read as text becomes its decimal text; a flag takes a boolean or a number.
namespace JsonFields
{

QString text(const QJsonObject &object, const QString &key);
// Text for a value that may be left out: nothing when the key is absent, null or holds no
// text, number or flag; a present empty text stays empty.
std::optional<QString> optionalText(const QJsonObject &object, const QString &key);
qint64 integer(const QJsonObject &object, const QString &key);
// A single value read as an integer: a number (truncated), a flag, or the leading digits of
// a text; 0 for a number that is not finite or beyond the range of qint64.
qint64 integer(const QJsonValue &value);
double number(const QJsonObject &object, const QString &key);
bool flag(const QJsonObject &object, const QString &key);
QStringList textList(const QJsonObject &object, const QString &key);

// The objects of an array as records (Record::fromJson); elements that are not objects are skipped.
template<typename Record>
QList<Record> recordList(const QJsonObject &object, const QString &key)
{
    QList<Record> records;
    for (const QJsonValue &item : object.value(key).toArray()) {
        if (item.isObject())
            records.append(Record::fromJson(item.toObject()));
    }
    return records;
}

} // namespace JsonFields
