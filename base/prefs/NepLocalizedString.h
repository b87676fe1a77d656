#pragma once

#include <QString>
#include <QStringList>

class LanguageManger;
class LocalizedStringTables;

// Interface texts are written in Chinese in the code; these look the Chinese text up in
// the bundle's string tables. Every lookup gives back the Chinese text when no
// translation exists.
namespace NepLocalizedString
{

// The text in the interface language of the preferences.
QString nepAppLocalizedString(const QString &key);
QString nepAppLocalizedString(const QString &key, const LanguageManger &preferences, LocalizedStringTables &tables);

// The index of the first preferred system language: 0 Simplified Chinese, 1 Traditional
// Chinese, 2 English and any language not listed, 3 German, 4 Japanese, 5 Korean,
// 6 Indonesian, 7 Vietnamese.
qint64 nepLocalizedInt();
qint64 nepLocalizedInt(const QStringList &preferredLanguages);

// The text in the system language rather than the interface language; the English table
// for a first system language that is neither English nor Chinese, and a null text when
// that table is missing.
QString nepLocalizedString(const QString &key);
QString nepLocalizedString(const QString &key, const QStringList &preferredLanguages, LocalizedStringTables &tables);

} // namespace NepLocalizedString
