#pragma once

#include "base/storage/SqliteRecord.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

// One web tab of a device model, a row of the table "FMDBDeviceConfigKey". A text without
// a value is NULL in its row and absent from its dictionary.
struct DeviceConfigModel {
    qint64 deviceNumer = 0; // model number of the mouse whose tab this is
    std::optional<QString> tabName; // the name shown
    std::optional<QString> tabCode; // the name code as configured
    std::optional<QString> url; // none for the device home page
    std::optional<QString> remark;
    QStringList mark; // "TypingEnter": voice typing ends with Return while the tab is selected
    std::optional<QString> tabId; // "<model>AI_<number>", unique within the model
    qint64 edited = 0;
    qint64 hidden = 0; // non-zero: not shown in the tab strip
    std::optional<QString> other; // the name as configured or sent, before translation
    std::optional<QString> encryptParam; // partner key of the address query

    // The stored properties in declaration order: the table's columns.
    static const SqliteRecord<DeviceConfigModel> &sqliteRecord();

    // By key name, as a configuration or the pages give a tab; numbers may come as text.
    static DeviceConfigModel fromJson(const QJsonObject &object);
    QJsonObject toJson() const;

    bool operator==(const DeviceConfigModel &) const = default;
};
