/*
 * Ties each field of the struct to the column of the same name, for the storage code to read and
 * write rows by.
 */
#include "voice/commands/SearchCmdModel.h"

const SqliteRecord<SearchCmdModel> &SearchCmdModel::sqliteRecord()
{
    using Property = SqliteProperty<SearchCmdModel>;
    // Built once, at the first call, and shared by reference from then on. A new field is stored
    // only when it gets a line here, at its place in the declaration order.
    static const SqliteRecord<SearchCmdModel> record {
        Property::text(QStringLiteral("cmdType"), &SearchCmdModel::cmdType),
        Property::text(QStringLiteral("customCmd"), &SearchCmdModel::customCmd),
        Property::text(QStringLiteral("customName"), &SearchCmdModel::customName),
        Property::text(QStringLiteral("cmdWord"), &SearchCmdModel::cmdWord),
        Property::text(QStringLiteral("keyId"), &SearchCmdModel::keyId),
        Property::text(QStringLiteral("content"), &SearchCmdModel::content),
        Property::text(QStringLiteral("keyword"), &SearchCmdModel::keyword),
        Property::text(QStringLiteral("keywordType"), &SearchCmdModel::keywordType),
        Property::text(QStringLiteral("keywordTypeDesc"), &SearchCmdModel::keywordTypeDesc),
    };
    return record;
}
