/*
 * Reads the bundled language lists and answers lookups between a language's displayed name and its
 * stored value. The lookups go through getLanguageDicListWith, which takes a raw list from the
 * JSON file, finds the key of each Chinese text and puts in the interface language's text for that
 * key. The list file is parsed anew each time, while the text tables come from the object kept by
 * uiLanguageParams. The choice of speech engine rests on a position in the same translated list.
 */
#include "base/prefs/LanguageManger.h"

#include "base/util/AppLog.h"

#include <QFile>
#include <QJsonDocument>

namespace
{

const QString TextField = QStringLiteral("text");
const QString ValueField = QStringLiteral("value");

// The iFlytek dictation takes the first entries of the recognition list; English and
// every later entry go to the platform engine.
constexpr qsizetype LastDictationPosition = 25;

// An unknown number gives a null name, which languageList turns into an empty list.
QString listName(int list)
{
    switch (list) {
    case LanguageManger::UiLanguages:
        return QStringLiteral("uiLanguages");
    case LanguageManger::AsrLanguages:
        return QStringLiteral("asrLanguages");
    case LanguageManger::TransToLanguage:
        return QStringLiteral("transToLanguage");
    case LanguageManger::TransFromLanguage:
        return QStringLiteral("transFromLanguage");
    default:
        return {};
    }
}

} // namespace

QJsonObject LanguageManger::readJsonResource(const QString &name) const
{
    const QString path = m_resourceFolder + QLatin1Char('/') + name;
    QFile file(path);
    QJsonParseError error {};
    const QJsonDocument document
        = file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll(), &error) : QJsonDocument();
    if (document.isObject())
        return document.object();
    // Each name is reported once per object. The list file is read on every lookup, so a missing
    // one would otherwise fill the log.
    if (!m_reportedResources.contains(name)) {
        m_reportedResources.insert(name);
        AppLog("The language table %s cannot be read: %s", qUtf8Printable(path),
            qUtf8Printable(file.error() != QFile::NoError ? file.errorString() : error.errorString()));
    }
    return {};
}

QJsonObject LanguageManger::getLocalLanguageData() const
{
    return readJsonResource(QStringLiteral("google_language.json"));
}

QJsonArray LanguageManger::languageList(int list) const
{
    const QString name = listName(list);
    return name.isEmpty() ? QJsonArray() : getLocalLanguageData().value(name).toArray();
}

QJsonArray LanguageManger::getLanguageDicListWith(int list) const
{
    const QJsonArray entries = languageList(list);
    const QJsonObject translations = appLanguages();
    // Without interface texts the entries go out untranslated; the loop below would give each of
    // them an empty text.
    if (translations.isEmpty())
        return entries;

    QJsonArray translated;
    for (const QJsonValue &value : entries) {
        const QJsonObject entry = value.toObject();
        const std::optional<QString> key = chineseTextKey(entry.value(TextField).toString());
        // Dropping an entry moves the later ones up, and getASRLanguageType counts positions in
        // this shortened list.
        if (!key)
            continue;
        // A key that the interface texts lack keeps its entry, with an empty text.
        translated.append(QJsonObject {
            { TextField, translations.value(*key).toString() },
            { ValueField, entry.value(ValueField).toString() },
        });
    }
    return translated;
}

QStringList LanguageManger::getLanguageNameList(int list) const
{
    QStringList names;
    for (const QJsonValue &entry : getLanguageDicListWith(list))
        names.append(entry.toObject().value(TextField).toString());
    return names;
}

QString LanguageManger::getLanguageName(int list, const QString &language) const
{
    QString name = QStringLiteral("");
    for (const QJsonValue &value : getLanguageDicListWith(list)) {
        const QJsonObject entry = value.toObject();
        if (entry.value(ValueField).toString() == language)
            name = entry.value(TextField).toString();
    }
    return name;
}

QString LanguageManger::getLanguageValue(int list, const QString &name) const
{
    QString language = QStringLiteral("");
    for (const QJsonValue &value : getLanguageDicListWith(list)) {
        const QJsonObject entry = value.toObject();
        if (entry.value(TextField).toString() == name)
            language = entry.value(ValueField).toString();
    }
    return language;
}

QString LanguageManger::getAsrLanguageName() const
{
    return getLanguageName(AsrLanguages, audioLanguage());
}

QString LanguageManger::getAsrToLanguageName() const
{
    return getLanguageName(TransToLanguage, audioToLanguage());
}

// A language that is not in the list keeps position 0 and so gives 1, unless it is one of the
// English codes. Index 25 still gives 1, index 26 gives 0.
qint64 LanguageManger::getASRLanguageType() const
{
    const QString language = audioLanguage();
    const QJsonArray recognition = getLanguageDicListWith(AsrLanguages);
    qsizetype position = 0;
    for (qsizetype index = 0; index < recognition.size(); ++index) {
        // The first match decides here, while getLanguageName takes the last one.
        if (recognition.at(index).toObject().value(ValueField).toString() == language) {
            position = index;
            break;
        }
    }
    // This test overrides the position found above, so English gives 0 wherever it stands in the
    // list.
    if (language == QLatin1String("en_us") || language == QLatin1String("english") || language == QLatin1String("en"))
        return 0;
    return position <= LastDictationPosition ? 1 : 0;
}
