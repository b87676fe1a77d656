/*
 * Holds the names under which key functions and their related values are kept in the user
 * defaults. The strings identify data already stored on users' machines, so changing one makes the
 * earlier choice unreachable.
 */
#pragma once

#include <QString>

// The user-defaults keys of the key-function assignment.
namespace MKeyDefaultsKeys
{

inline const QString MKeyShort = QStringLiteral("MKeyShortIndexKey");
inline const QString MKeyLong = QStringLiteral("MKeyLongIndexKey");
inline const QString AiKeyShort = QStringLiteral("AiKeyShortIndexKey");
inline const QString AiKeyLong = QStringLiteral("AiKeyLongIndexKey");
inline const QString VoiceKeyShort = QStringLiteral("VoiceKeyShortIndexKey");
inline const QString VoiceKeyLong = QStringLiteral("VoiceKeyLongIndexKey");
inline const QString TrKeyShort = QStringLiteral("TrKeyShortIndexKey");
inline const QString TrKeyLong = QStringLiteral("TrKeyLongIndexKey");
// A separate entry from MKeyShort and MKeyLong, although the strings differ only by "Short" or
// "Long".
inline const QString Type = QStringLiteral("MKeyIndexKey");
inline const QString OpenUrl = QStringLiteral("openUrlKey");
// The lower-case "s" belongs to the stored name and has to stay.
inline const QString SearchEngine = QStringLiteral("MKeysearchEngineKey");
inline const QString FileUrl = QStringLiteral("FileUrlIndexKey");

} // namespace MKeyDefaultsKeys
