/*
 * Reads the two language variants of a display name from their "cn" and "en" keys.
 */
#include "device/config/DisplayModel.h"

#include "base/util/JsonFields.h"

DisplayModel DisplayModel::fromJson(const QJsonObject &object)
{
    DisplayModel display;
    display.cn = JsonFields::text(object, QStringLiteral("cn"));
    display.en = JsonFields::text(object, QStringLiteral("en"));
    return display;
}
