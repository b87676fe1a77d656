/*
 * Looks up interface texts in the string tables, one folder for each language tag, and gives the
 * system language an index number. One pair of functions starts from the interface language in the
 * preferences, the others from the system's list of preferred languages. The overloads with fewer
 * arguments only fetch the shared objects or the system list and hand them to the fuller
 * overloads, which hold the logic and can be called with other data.
 */
#include "base/prefs/NepLocalizedString.h"

#include "base/prefs/LanguageManger.h"
#include "base/prefs/LanguageTag.h"
#include "base/prefs/LocalizedStringTables.h"
#include "base/util/AppLog.h"
#include "platform/PlatformServices.h"

#include <optional>

namespace NepLocalizedString
{

namespace
{

const QString EnglishFolder = QStringLiteral("en");

QStringList systemLanguages()
{
    return platform::services().systemLocale->preferredLanguages();
}

// The first table of the tag or of a shorter tag it falls back to ("en-US" to "en").
std::optional<QString> lookUpWithFallbacks(const QString &tag, const QString &key, LocalizedStringTables &tables)
{
    for (const QString &folder : LanguageTag::withFallbacks(tag)) {
        if (const std::optional<QString> text = tables.localizedString(folder, key))
            return text;
    }
    return std::nullopt;
}

} // namespace

QString nepAppLocalizedString(const QString &key)
{
    return nepAppLocalizedString(key, LanguageManger::sharedLanguageManger(), LocalizedStringTables::shared());
}

QString nepAppLocalizedString(const QString &key, const LanguageManger &preferences, LocalizedStringTables &tables)
{
    return lookUpWithFallbacks(preferences.readUILanguageCode(), key, tables).value_or(key);
}

qint64 nepLocalizedInt()
{
    return nepLocalizedInt(systemLanguages());
}

qint64 nepLocalizedInt(const QStringList &preferredLanguages)
{
    // value(0) gives an empty text for an empty list, which then matches no entry below and ends
    // at 2.
    const QString first = preferredLanguages.value(0);
    AppLog("系统语言：%s", qUtf8Printable(first));
    static const QList<std::pair<QString, qint64>> indexes = {
        { QStringLiteral("zh-Hans"), 0 },
        { QStringLiteral("zh-Hant"), 1 },
        { QStringLiteral("en"), 2 },
        { QStringLiteral("de"), 3 },
        { QStringLiteral("ja"), 4 },
        { QStringLiteral("ko"), 5 },
        { QStringLiteral("id"), 6 },
        { QStringLiteral("vi"), 7 },
    };
    // The first entry found anywhere inside the tag wins, so "zh-Hant-TW" gives 1 and "fr-FR"
    // falls through to 2.
    for (const auto &[part, index] : indexes) {
        if (first.contains(part))
            return index;
    }
    return 2;
}

QString nepLocalizedString(const QString &key)
{
    return nepLocalizedString(key, systemLanguages(), LocalizedStringTables::shared());
}

QString nepLocalizedString(const QString &key, const QStringList &preferredLanguages, LocalizedStringTables &tables)
{
    const QString first = preferredLanguages.value(0);
    const bool isEnglishOrChinese = first.contains(QLatin1String("en")) || first.contains(QLatin1String("zh-Hant"))
        || first.contains(QLatin1String("zh-Hans"));
    // Later languages in the list are not tried here: with "de-DE" before "zh-Hans-CN", only the
    // "en" folder is read.
    if (!isEnglishOrChinese)
        return tables.localizedString(EnglishFolder, key).value_or(QString());
    // Each language is tried with all its shorter tags before the next one: for "en-US",
    // "zh-Hans-CN" the "en" folder comes before any Chinese one.
    for (const QString &language : preferredLanguages) {
        if (const std::optional<QString> text = lookUpWithFallbacks(language, key, tables))
            return *text;
    }
    return key;
}

} // namespace NepLocalizedString
