/*
 * Reads loosely typed JSON fields into plain values. The readers look at the kind a value really
 * has, convert the kinds they accept and give a default for the rest, so a badly typed field never
 * stops a record from loading. Numbers become text through decimalText, and integers go through
 * the range and digit checks of NumberText, whose empty results turn into 0 here.
 */
#include "base/util/JsonFields.h"

#include "base/util/NumberText.h"

#include <QJsonArray>

namespace JsonFields
{

namespace
{

// 3.0 has the whole part 3, which equals it, and prints as "3"; 2.5 has the whole part 2, which
// does not, and goes on to the general form, as does 1e300, which has no qint64 part.
QString decimalText(double value)
{
    // Integral values print without a fraction, as the platform's number description did.
    if (const std::optional<qint64> whole = integerPart(value); whole && double(*whole) == value)
        return QString::number(*whole);
    // 17 significant digits let the text be read back as the same double, at the price of visible
    // rounding: 0.1 prints as "0.10000000000000001".
    return QString::number(value, 'g', 17);
}

} // namespace

QString text(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Double:
        return decimalText(value.toDouble());
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    default:
        return {};
    }
}

std::optional<QString> optionalText(const QJsonObject &object, const QString &key)
{
    switch (object.value(key).type()) {
    case QJsonValue::String:
    case QJsonValue::Double:
    case QJsonValue::Bool:
        // The kinds listed above must stay the ones text() converts; another kind would come out
        // as a present but empty text.
        return text(object, key);
    default:
        return std::nullopt;
    }
}

qint64 integer(const QJsonObject &object, const QString &key)
{
    return integer(object.value(key));
}

qint64 integer(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Double:
        return integerPart(value.toDouble()).value_or(0);
    case QJsonValue::Bool:
        return value.toBool() ? 1 : 0;
    case QJsonValue::String:
        // Only the leading digits count here, so "12px" gives 12 and "1e3" gives 1.
        return leadingInteger(value.toString()).value_or(0);
    default:
        return 0;
    }
}

double number(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    switch (value.type()) {
    case QJsonValue::Double:
        return value.toDouble();
    case QJsonValue::Bool:
        return value.toBool() ? 1 : 0;
    case QJsonValue::String:
        // Unlike integer(), the whole text must be a number: "1e3" gives 1000, but "12px" gives 0.
        return value.toString().trimmed().toDouble();
    default:
        return 0;
    }
}

bool flag(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    switch (value.type()) {
    case QJsonValue::Bool:
        return value.toBool();
    case QJsonValue::Double:
        return value.toDouble() != 0;
    // Texts end here too, so even "1" or "true" written as a text reads as false.
    default:
        return false;
    }
}

QStringList textList(const QJsonObject &object, const QString &key)
{
    QStringList items;
    // A value that is not an array acts as an empty one. Flags, nulls and nested values are
    // dropped, so positions can shift: ["a", null, 5] gives "a", "5".
    for (const QJsonValue &item : object.value(key).toArray()) {
        if (item.isString())
            items.append(item.toString());
        else if (item.isDouble())
            items.append(decimalText(item.toDouble()));
    }
    return items;
}

} // namespace JsonFields
