/*
 * Reads a configured web tab from JSON and writes it back under the same keys. Both flags, hidden
 * and edited, stay text here, whereas DeviceConfigModel holds them as integers.
 */
#include "device/config/DeviceTabModel.h"

#include "base/util/JsonFields.h"

#include <QJsonArray>

DeviceTabModel DeviceTabModel::fromJson(const QJsonObject &object)
{
    DeviceTabModel tab;
    tab.tabId = JsonFields::text(object, QStringLiteral("tabId"));
    tab.tabName = JsonFields::text(object, QStringLiteral("tabName"));
    tab.hidden = JsonFields::text(object, QStringLiteral("hidden"));
    tab.edited = JsonFields::text(object, QStringLiteral("edited"));
    tab.remark = JsonFields::text(object, QStringLiteral("remark"));
    tab.url = JsonFields::text(object, QStringLiteral("url"));
    tab.mark = JsonFields::textList(object, QStringLiteral("mark"));
    tab.encryptParam = JsonFields::text(object, QStringLiteral("encryptParam"));
    return tab;
}

// Unlike DeviceConfigModel, whose texts are optional, this writes all eight keys each time: a tab
// with no url gives "url": "", so absent and empty cannot be told apart afterwards.
QJsonObject DeviceTabModel::toJson() const
{
    return {
        { QStringLiteral("tabId"), tabId },
        { QStringLiteral("tabName"), tabName },
        { QStringLiteral("hidden"), hidden },
        { QStringLiteral("edited"), edited },
        { QStringLiteral("remark"), remark },
        { QStringLiteral("url"), url },
        { QStringLiteral("mark"), QJsonArray::fromStringList(mark) },
        { QStringLiteral("encryptParam"), encryptParam },
    };
}
