/*
 * Copies one key's page entry from JSON as plain text, without splitting the function lists or
 * checking that a default is among the functions offered.
 */
#include "device/config/UiPagesModel.h"

#include "base/util/JsonFields.h"

UiPagesModel UiPagesModel::fromJson(const QJsonObject &object)
{
    UiPagesModel page;
    page.long_functions = JsonFields::text(object, QStringLiteral("long_functions"));
    page.short_default = JsonFields::text(object, QStringLiteral("short_default"));
    page.name = JsonFields::text(object, QStringLiteral("name"));
    page.short_functions = JsonFields::text(object, QStringLiteral("short_functions"));
    page.long_default = JsonFields::text(object, QStringLiteral("long_default"));
    return page;
}
