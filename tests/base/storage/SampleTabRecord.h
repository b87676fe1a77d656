/*
 * Supplies storage tests with a small record, the property list that ties its fields to stored
 * names, and a builder for common cases. Equality and PrintTo() let GoogleTest compare records and
 * show them when they differ.
 */
#pragma once

#include "base/storage/SqliteRecord.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <ostream>

// A record with one property of every stored kind, shaped like a web tab.
struct SampleTabRecord {
    qint64 deviceNumer = 0;
    std::optional<QString> tabName;
    QStringList mark;
    bool hidden = false;
    std::optional<QString> tabId;

    static const SqliteRecord<SampleTabRecord> &sqliteRecord()
    {
        using Property = SqliteProperty<SampleTabRecord>;
        // Built on the first call and then shared, so callers get a reference to the same
        // description.
        static const SqliteRecord<SampleTabRecord> record {
            Property::integer(QStringLiteral("deviceNumer"), &SampleTabRecord::deviceNumer),
            Property::text(QStringLiteral("tabName"), &SampleTabRecord::tabName),
            Property::textList(QStringLiteral("mark"), &SampleTabRecord::mark),
            Property::flag(QStringLiteral("hidden"), &SampleTabRecord::hidden),
            Property::text(QStringLiteral("tabId"), &SampleTabRecord::tabId),
        };
        return record;
    }

    bool operator==(const SampleTabRecord &) const = default;
};

inline SampleTabRecord sampleTab(qint64 deviceNumer, const QString &tabId, const QString &tabName = QString())
{
    SampleTabRecord record;
    record.deviceNumer = deviceNumer;
    record.tabId = tabId;
    // A null name leaves tabName unset, while an empty but non-null string is stored as a value.
    // tabId is set in either case.
    if (!tabName.isNull())
        record.tabName = tabName;
    return record;
}

inline void PrintTo(const SampleTabRecord &record, std::ostream *out)
{
    *out << "{" << record.deviceNumer << ", " << qPrintable(record.tabName.value_or(QStringLiteral("<none>"))) << ", ("
         << qPrintable(record.mark.join(QLatin1Char(','))) << "), " << record.hidden << ", "
         << qPrintable(record.tabId.value_or(QStringLiteral("<none>"))) << "}";
}
