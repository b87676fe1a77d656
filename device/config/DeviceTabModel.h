#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

// One web tab of a model, in built-in and cloud configurations alike.
struct DeviceTabModel {
    QString tabId;
    QString tabName; // name code, often ending in "_H5"
    QString hidden; // non-zero: the tab is not shown
    QString edited;
    QString remark;
    QString url; // empty for the device home page
    QStringList mark; // for example "TypingEnter"
    QString encryptParam; // partner key that selects the page address query

    static DeviceTabModel fromJson(const QJsonObject &object);
    QJsonObject toJson() const;
};
