#pragma once

#include <QJsonObject>
#include <QString>

// A model's display name in Chinese and English.
struct DisplayModel {
    QString cn;
    QString en;

    static DisplayModel fromJson(const QJsonObject &object);
};
