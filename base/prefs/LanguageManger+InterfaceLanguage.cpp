#include "base/prefs/LanguageManger.h"

#include "base/prefs/LanguageTag.h"

namespace
{

const QString ChineseSourceCode = QStringLiteral("zh");

struct CodeRule {
    QLatin1String contained;
    QLatin1String result;
};

// The first rule whose text the code contains decides; no rule keeps the code.
QString applyFirstRule(const QString &code, std::initializer_list<CodeRule> rules)
{
    for (const CodeRule &rule : rules) {
        if (code.contains(rule.contained))
            return rule.result;
    }
    return code;
}

} // namespace

const QJsonObject &LanguageManger::uiLanguageParams() const
{
    if (!m_uiLanguageParams)
        m_uiLanguageParams = readJsonResource(QStringLiteral("ui_language.json"));
    return *m_uiLanguageParams;
}

QJsonObject LanguageManger::chianLanguages() const
{
    return uiLanguageParams().value(ChineseSourceCode).toObject();
}

QJsonObject LanguageManger::appLanguages() const
{
    // A regional code the table does not hold ("en-US") reads its language's texts ("en").
    for (const QString &code : LanguageTag::withFallbacks(readWebLanguageCode())) {
        const QJsonValue texts = uiLanguageParams().value(code);
        if (texts.isObject())
            return texts.toObject();
    }
    return {};
}

std::optional<QString> LanguageManger::chineseTextKey(const QString &chinese) const
{
    // JSON objects keep their keys sorted: among keys that share a text, the
    // alphabetically first one wins.
    const QJsonObject sources = chianLanguages();
    for (auto source = sources.begin(); source != sources.end(); ++source) {
        if (source.value().toString() == chinese)
            return source.key();
    }
    return std::nullopt;
}

QString LanguageManger::getTransLanguage(const QString &chinese) const
{
    const std::optional<QString> key = chineseTextKey(chinese);
    if (!key)
        return chinese;
    const QJsonValue translation = appLanguages().value(*key);
    return translation.isString() ? translation.toString() : chinese;
}

QString LanguageManger::codeName(const QString &chinese) const
{
    return getTransLanguage(chinese);
}

QString LanguageManger::readUILanguageCode() const
{
    // "zh-Hant" comes before "zh": a Traditional Chinese system reads the Traditional tables.
    return applyFirstRule(uiLanguageCode(),
        {
            { QLatin1String("zh-Hant"), QLatin1String("zh-Hant") },
            { QLatin1String("zh"), QLatin1String("zh-Hans") },
            { QLatin1String("cht"), QLatin1String("zh-Hant") },
            { QLatin1String("jp"), QLatin1String("ja") },
            { QLatin1String("vie"), QLatin1String("vi") },
            { QLatin1String("spa"), QLatin1String("es") },
        });
}

QString LanguageManger::readWebLanguageCode() const
{
    return applyFirstRule(uiLanguageCode(),
        {
            { QLatin1String("zh-Hans"), QLatin1String("zh") },
            { QLatin1String("zh-Hant"), QLatin1String("cht") },
        });
}
