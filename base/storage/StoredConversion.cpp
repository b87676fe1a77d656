/*
 * Turns a loosely typed stored value into the type a caller asks for. Each reader looks at the
 * type the QVariant really holds before converting, so a value of an unsuitable type ends as the
 * empty value of T instead of going through QVariant's wider conversions.
 */
#include "base/storage/StoredConversion.h"

#include "base/util/NumberText.h"

namespace
{

bool isNumberOrBool(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::Double:
        return true;
    default:
        return false;
    }
}

bool isText(const QVariant &value)
{
    return value.typeId() == QMetaType::QString;
}

} // namespace

QString StoredConversion<QString>::read(const QVariant &stored)
{
    return isText(stored) || isNumberOrBool(stored) ? stored.toString() : QString();
}

qint64 StoredConversion<qint64>::read(const QVariant &stored)
{
    // QVariant rounds a double here, so a stored 2.7 reads as 3.
    if (isNumberOrBool(stored))
        return stored.toLongLong();
    if (isText(stored))
        return leadingInteger(stored.toString()).value_or(0);
    return 0;
}

double StoredConversion<double>::read(const QVariant &stored)
{
    if (isNumberOrBool(stored))
        return stored.toDouble();
    if (isText(stored))
        return stored.toString().trimmed().toDouble();
    return 0;
}

bool StoredConversion<bool>::read(const QVariant &stored)
{
    if (stored.typeId() == QMetaType::Bool)
        return stored.toBool();
    // Compared as a double so that fractions count: 0.3 is true, though as a whole number it would
    // be 0.
    if (isNumberOrBool(stored))
        return stored.toDouble() != 0;
    if (isText(stored)) {
        const QString text = stored.toString().trimmed().toLower();
        // The text is already trimmed and in lower case, so " YES " matches as well.
        return text == QLatin1String("yes") || text == QLatin1String("true") || leadingInteger(text).value_or(0) != 0;
    }
    return false;
}

QVariantList StoredConversion<QVariantList>::read(const QVariant &stored)
{
    // The exact type is required: a single stored text gives an empty list, not a list of one.
    return stored.typeId() == QMetaType::QVariantList ? stored.toList() : QVariantList();
}

QVariantMap StoredConversion<QVariantMap>::read(const QVariant &stored)
{
    return stored.typeId() == QMetaType::QVariantMap ? stored.toMap() : QVariantMap();
}
