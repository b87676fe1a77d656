#pragma once

#include "base/storage/SqliteRecord.h"

#include <QString>

#include <optional>

// One user-defined voice command, a row of the table "FMDBCustomizeCmdList". A property
// without a value is NULL in a new row and left as it is by an update.
struct SearchCmdModel {
    // The column by which rows are updated and deleted.
    static inline const QString KeyColumn = QStringLiteral("keyId");

    std::optional<QString> cmdType;
    std::optional<QString> customCmd;
    std::optional<QString> customName;
    std::optional<QString> cmdWord;
    std::optional<QString> keyId;
    std::optional<QString> content;
    std::optional<QString> keyword;
    std::optional<QString> keywordType;
    std::optional<QString> keywordTypeDesc;

    // The stored properties in declaration order: the table's columns.
    static const SqliteRecord<SearchCmdModel> &sqliteRecord();

    bool operator==(const SearchCmdModel &) const = default;
};
