/*
 * Builds tab lists whose addresses describe the list they belong to, and judges from stored rows
 * alone whether one list is there whole. pagesList writes the write, the length and the position
 * into each address and problemOf splits them out again, so both must agree on its shape.
 */
#include "tests/device/config/TabListWrites.h"

#include <QJsonObject>
#include <QSet>
#include <QStringList>

namespace tablistwrites
{

QJsonArray pagesList(qsizetype length, const QString &write)
{
    QJsonArray list;
    for (qsizetype position = 0; position < length; ++position) {
        list.append(QJsonObject {
            { "tabName", QStringLiteral("tab %1").arg(position) },
            { "url", QStringLiteral("https://%1.invalid/%2/%3").arg(write).arg(length).arg(position) },
        });
    }
    return list;
}

QString problemOf(const QList<DeviceConfigModel> &rows)
{
    QString write;
    qsizetype length = 0;
    qsizetype count = 0;
    QSet<qsizetype> positions;
    for (const DeviceConfigModel &row : rows) {
        if (row.deviceNumer != Model)
            continue;
        const QStringList parts = row.url.value_or(QString()).split(QLatin1Char('/'));
        if (parts.size() != 5)
            return QStringLiteral("a row's address is %1").arg(row.url.value_or(QStringLiteral("<none>")));
        // The model's first row sets the write and length that the others must match.
        if (write.isNull()) {
            write = parts[2];
            length = parts[3].toLongLong();
        }
        if (parts[2] != write)
            return QStringLiteral("rows of the writes %1 and %2").arg(write, parts[2]);
        const qsizetype position = parts[4].toLongLong();
        if (position >= length)
            return QStringLiteral("a tab at %1 of a list of %2").arg(position).arg(length);
        positions.insert(position);
        ++count;
    }
    // Both counts are needed: positions 0, 0 and 1 of a list of 3 make three rows but two tabs.
    // Without rows all three are 0, which passes.
    if (count != length || positions.size() != length)
        return QStringLiteral("%1 rows, %2 of the %3 tabs of the write %4")
            .arg(count)
            .arg(positions.size())
            .arg(length)
            .arg(write);
    return {};
}

} // namespace tablistwrites
