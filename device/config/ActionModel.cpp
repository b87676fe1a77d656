/*
 * Builds a key action from a JSON object by reading four fields as text, with the conversion left
 * to the shared JSON helpers.
 */
#include "device/config/ActionModel.h"

#include "base/util/JsonFields.h"

ActionModel ActionModel::fromJson(const QJsonObject &object)
{
    ActionModel action;
    action.key = JsonFields::text(object, QStringLiteral("key"));
    action.action = JsonFields::text(object, QStringLiteral("action"));
    action.url = JsonFields::text(object, QStringLiteral("url"));
    action.mark = JsonFields::text(object, QStringLiteral("mark"));
    return action;
}
