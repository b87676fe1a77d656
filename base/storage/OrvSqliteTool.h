#pragma once

#include "base/storage/SqliteRecord.h"

#include <QStringList>

// What the database mapper knows of a record type, read from the type's static property
// description (`Model::sqliteRecord()`), and a small random-number helper.
class OrvSqliteTool
{
public:
    // The names of the type's stored properties in declaration order.
    template<typename Model>
    static QStringList allPropertyNamesFieldNameModel(const Model &model);

    // Name and text of each property of the record that has a value, in declaration order.
    template<typename Model>
    static SqliteValues propertiesApsFieldNameModel(const Model &model);

    // A new record with each column of the row assigned to the property of the same name;
    // NULL columns and columns without such a property are passed over.
    template<typename Model>
    static Model modelWithRow(const SqliteRow &row);

    // A uniformly drawn number from `from` to `to`, both included, in either order.
    static qint32 getRandomNumber(qint32 from, qint32 to);
};

template<typename Model>
QStringList OrvSqliteTool::allPropertyNamesFieldNameModel(const Model &)
{
    QStringList names;
    for (const SqliteProperty<Model> &property : Model::sqliteRecord())
        names << property.name;
    return names;
}

template<typename Model>
SqliteValues OrvSqliteTool::propertiesApsFieldNameModel(const Model &model)
{
    SqliteValues values;
    for (const SqliteProperty<Model> &property : Model::sqliteRecord()) {
        if (const std::optional<QString> text = property.toText(model))
            values.append({ property.name, *text });
    }
    return values;
}

template<typename Model>
Model OrvSqliteTool::modelWithRow(const SqliteRow &row)
{
    Model model;
    const SqliteRecord<Model> &record = Model::sqliteRecord();
    for (const auto &[column, text] : row) {
        if (!text)
            continue;
        for (const SqliteProperty<Model> &property : record) {
            if (property.name == column) {
                property.fromText(model, *text);
                break;
            }
        }
    }
    return model;
}
