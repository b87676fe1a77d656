/*
 * Moves one web tab between its three forms: the record in memory, a JSON object and a table row.
 * The optional texts go through one shared list of key and member, so reading and writing JSON
 * cannot drift apart, while the numbers and the mark list are named separately in each direction.
 * The row layout is a list of its own, so a new text property has to be entered both there and in
 * the shared list.
 */
#include "device/config/DeviceConfigModel.h"

#include "base/util/JsonFields.h"

#include <QJsonArray>

namespace
{

// The pointer to member lets one loop read or write whichever text the key belongs to, on any
// record.
struct TextField {
    QString key;
    std::optional<QString> DeviceConfigModel::*member;
};

const QList<TextField> &textFields()
{
    // Built on the first call and shared afterwards, so it does not depend on the order in which
    // static objects of other source files are set up.
    static const QList<TextField> fields {
        { QStringLiteral("tabName"), &DeviceConfigModel::tabName },
        { QStringLiteral("tabCode"), &DeviceConfigModel::tabCode },
        { QStringLiteral("url"), &DeviceConfigModel::url },
        { QStringLiteral("remark"), &DeviceConfigModel::remark },
        { QStringLiteral("tabId"), &DeviceConfigModel::tabId },
        { QStringLiteral("other"), &DeviceConfigModel::other },
        { QStringLiteral("encryptParam"), &DeviceConfigModel::encryptParam },
    };
    return fields;
}

} // namespace

const SqliteRecord<DeviceConfigModel> &DeviceConfigModel::sqliteRecord()
{
    using Property = SqliteProperty<DeviceConfigModel>;
    // Each name is the same as the JSON key of that property, but nothing ties the two lists
    // together; a renamed key must be changed in both.
    static const SqliteRecord<DeviceConfigModel> record {
        Property::integer(QStringLiteral("deviceNumer"), &DeviceConfigModel::deviceNumer),
        Property::text(QStringLiteral("tabName"), &DeviceConfigModel::tabName),
        Property::text(QStringLiteral("tabCode"), &DeviceConfigModel::tabCode),
        Property::text(QStringLiteral("url"), &DeviceConfigModel::url),
        Property::text(QStringLiteral("remark"), &DeviceConfigModel::remark),
        Property::textList(QStringLiteral("mark"), &DeviceConfigModel::mark),
        Property::text(QStringLiteral("tabId"), &DeviceConfigModel::tabId),
        Property::integer(QStringLiteral("edited"), &DeviceConfigModel::edited),
        Property::integer(QStringLiteral("hidden"), &DeviceConfigModel::hidden),
        Property::text(QStringLiteral("other"), &DeviceConfigModel::other),
        Property::text(QStringLiteral("encryptParam"), &DeviceConfigModel::encryptParam),
    };
    return record;
}

DeviceConfigModel DeviceConfigModel::fromJson(const QJsonObject &object)
{
    DeviceConfigModel model;
    model.deviceNumer = JsonFields::integer(object, QStringLiteral("deviceNumer"));
    for (const TextField &field : textFields())
        model.*field.member = JsonFields::optionalText(object, field.key);
    model.mark = JsonFields::textList(object, QStringLiteral("mark"));
    model.edited = JsonFields::integer(object, QStringLiteral("edited"));
    model.hidden = JsonFields::integer(object, QStringLiteral("hidden"));
    return model;
}

QJsonObject DeviceConfigModel::toJson() const
{
    // These four keys are written even when they hold 0 or an empty list; only the optional texts
    // can be missing from the result.
    QJsonObject object {
        { QStringLiteral("deviceNumer"), deviceNumer },
        { QStringLiteral("mark"), QJsonArray::fromStringList(mark) },
        { QStringLiteral("edited"), edited },
        { QStringLiteral("hidden"), hidden },
    };
    for (const TextField &field : textFields()) {
        // Tests whether a value is present, not whether it is empty: a url holding "" is written
        // as an empty string, while a url without a value leaves the key out.
        if (const std::optional<QString> &text = this->*field.member)
            object.insert(field.key, *text);
    }
    return object;
}
