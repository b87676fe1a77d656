#pragma once

#include "device/config/DeviceConfigModel.h"

#include <QJsonArray>
#include <QList>
#include <QString>

// The web-tab lists that the writer stores one after another, and the check that the table
// holds one of them whole. Every address names its write, the list's length and the tab's
// position: "https://<write>.invalid/<length>/<position>".
namespace tablistwrites
{

constexpr qint64 Model = 30;
constexpr qsizetype LongList = 40;
constexpr qsizetype ShortList = 3;

// A list of length tabs as the pages send it.
QJsonArray pagesList(qsizetype length, const QString &write);

// Why the model's rows are not one write's list whole; an empty text when they are, or
// when there are none.
QString problemOf(const QList<DeviceConfigModel> &rows);

} // namespace tablistwrites
