#pragma once

#include "base/storage/OpenStepTextList.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>

// A record's stored values: property name and text, in declaration order.
using SqliteValues = QList<std::pair<QString, QString>>;
// One row read back: column name and text (nothing for NULL), in column order.
using SqliteRow = QList<std::pair<QString, std::optional<QString>>>;

// How one property of a record type is kept in a table: its name, which is also its
// column, and its value as text. Every value travels as text: whole numbers as decimal
// text, flags as 1 and 0, lists of texts in the OpenStep list form.
template<typename Record>
struct SqliteProperty {
    QString name;
    // The text to store, or nothing when the property has no value.
    std::function<std::optional<QString>(const Record &)> toText;
    // Takes a stored column's text; a NULL column is never assigned.
    std::function<void(Record &, const QString &)> fromText;

    static SqliteProperty text(const QString &name, std::optional<QString> Record::*member)
    {
        return { name, [member](const Record &record) { return record.*member; },
            [member](Record &record, const QString &text) { record.*member = text; } };
    }

    static SqliteProperty integer(const QString &name, qint64 Record::*member)
    {
        return { name,
            [member](const Record &record) { return std::optional<QString>(QString::number(record.*member)); },
            [member](Record &record, const QString &text) { record.*member = text.trimmed().toLongLong(); } };
    }

    static SqliteProperty flag(const QString &name, bool Record::*member)
    {
        return { name,
            [member](const Record &record) {
                return std::optional<QString>(record.*member ? QStringLiteral("1") : QStringLiteral("0"));
            },
            [member](Record &record, const QString &text) { record.*member = text.trimmed().toLongLong() != 0; } };
    }

    static SqliteProperty textList(const QString &name, QStringList Record::*member)
    {
        return { name,
            [member](const Record &record) { return std::optional<QString>(OpenStepTextList::write(record.*member)); },
            [member](Record &record, const QString &text) {
                record.*member = OpenStepTextList::read(text).value_or(QStringList());
            } };
    }
};

// A record type's stored properties in declaration order; they are the columns of its
// table. A record type gives its own through a static `sqliteRecord()`.
template<typename Record>
using SqliteRecord = QList<SqliteProperty<Record>>;
