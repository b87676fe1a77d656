/*
 * Serves the settings pages' reads and writes through one request, getDeviceSetting(). A request
 * without parameters gets a dictionary built from the preference owners and some constants. One
 * with parameters first passes refusedAddress(), then goes to saveLocalConfig(), which hands each
 * known key to its owner's setter, and is answered with its own parameters. The check must come
 * before the writes, since they go out one by one and nothing takes them back.
 */
#include "home/bridge/SettingsDictionary.h"

#include "base/prefs/LanguageManger.h"
#include "base/storage/ServiceSettings.h"
#include "base/util/AppLog.h"
#include "base/util/NotificationCenter.h"
#include "base/util/NotificationNames.h"
#include "base/util/NumberText.h"
#include "device/config/MKeyManager.h"
#include "home/bridge/SettingAddresses.h"

#include <QStringDecoder>

#include <algorithm>
#include <functional>
#include <limits>
#include <optional>

namespace
{

// Gives 0 when no leading integer is found, and the nearest limit when the number does not fit 32
// bits: "3000000000" becomes 2147483647 and does not wrap to a negative number.
qint32 integerValue(const QString &text)
{
    const qint64 value = leadingInteger(text).value_or(0);
    return qint32(std::clamp<qint64>(value, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()));
}

// Base64 that skips characters outside the alphabet; nothing when what is left does not
// decode or its bytes are no UTF-8 text.
std::optional<QString> lenientBase64Text(const QString &text)
{
    // isLetterOrNumber() also accepts letters of other scripts, hence the test for values below
    // 0x80. The signs '-' and '_' of the URL-safe variant count as outside the alphabet and are
    // dropped.
    QByteArray kept;
    for (const QChar c : text) {
        if (c.isLetterOrNumber() && c.unicode() < 0x80)
            kept += char(c.unicode());
        else if (c == QLatin1Char('+') || c == QLatin1Char('/') || c == QLatin1Char('='))
            kept += char(c.unicode());
    }
    // The decoder takes text without padding but aborts on padding in the wrong amount, so the end
    // is stripped whatever its count. "YWI", "YWI=" and "YWI==" all give "ab".
    while (kept.endsWith('='))
        kept.chop(1);
    // Padding inside the text, or one character left over, is no Base64.
    if (kept.contains('=') || kept.size() % 4 == 1)
        return std::nullopt;
    const auto decoded = QByteArray::fromBase64Encoding(kept, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString result = utf8.decode(*decoded);
    if (utf8.hasError())
        return std::nullopt;
    // An empty engine is stored as such; a null text would drop the stored choice instead.
    return result.isNull() ? QStringLiteral("") : result;
}

} // namespace

SettingsDictionary::SettingsDictionary(const Neighbours &neighbours)
    : m_neighbours(neighbours)
{
}

QJsonValue SettingsDictionary::getDeviceSetting(const QString &request)
{
    const LanguageManger &language = m_neighbours.language;
    const RequestParams::Params params
        = RequestParams::parse(request, [&language](const QString &typeText) { return language.codeName(typeText); });
    // A request that parses to no parameters is a read, so it can never reach the writes below.
    if (params.isEmpty())
        return getDeviceCnfig();
    if (const std::optional<QString> key = refusedAddress(params)) {
        AppLog("A settings write whose %s is no web address, refused; nothing written", qUtf8Printable(*key));
        // This is a text where a completed write answers with an object, so the two outcomes
        // differ in type.
        return QString();
    }
    saveLocalConfig(params);
    // The answer repeats the parsed parameters and does not ask the owners again. Keys that
    // saveLocalConfig() ignores are repeated too, and a number it clamps comes back as it was
    // sent.
    QJsonObject answer;
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        answer.insert(it.key(), it.value());
    return answer;
}

// Tests each address in the form in which saveLocalConfig() would store it: search_engine after
// decoding, the two M key values as they are. A new key that stores an address needs a test here
// as well, because the setters are called without a further check.
std::optional<QString> SettingsDictionary::refusedAddress(const RequestParams::Params &params)
{
    const QString searchEngine = QStringLiteral("search_engine");
    if (params.contains(searchEngine)) {
        // An engine that does not decode is not written anyway.
        const std::optional<QString> engine = lenientBase64Text(params.value(searchEngine));
        // A text that does not decode passes here, so it does not hold up the other parameters of
        // the request; the write skips it later.
        if (engine && !SettingAddresses::isWebAddress(*engine))
            return searchEngine;
    }
    // The rule is wider than for search_engine: "localhost:8080/x" is accepted for these two keys
    // but refused as an engine, which needs its scheme.
    for (const QString &key : { QStringLiteral("mKey_searchEngine"), QStringLiteral("mKey_url") }) {
        if (params.contains(key) && !SettingAddresses::isKeyAddress(params.value(key)))
            return key;
    }
    return std::nullopt;
}

// Some values appear under two names: mKey_function and mKeyShort_function both give mKeyShort(),
// and snapshot_ocrLanguage and snapshot_tranFromLanguage both give orcFromLanguage(). A key listed
// here can be changed by a page only if saveLocalConfig() has a row for it. The search_engine
// value goes out as the owner returns it, while a write expects it in Base64, so a page has to
// encode it before sending it back.
QJsonObject SettingsDictionary::getDeviceCnfig() const
{
    const LanguageManger &language = m_neighbours.language;
    const MKeyManager &keys = m_neighbours.keys;
    return QJsonObject {
        { QStringLiteral("asr_enablePtt"), language.enablePtt() },
        { QStringLiteral("asr_enableWpgs"), 0 },
        { QStringLiteral("typing_enableEnter"), language.typingeEnter() },
        { QStringLiteral("asr_languageAndAccent"), language.audioLanguage() },
        { QStringLiteral("asr_typingOutputMode"), language.outMode() },
        { QStringLiteral("deviceName"), QStringLiteral("mouse") },
        { QStringLiteral("entityType"), QStringLiteral("DataCore") },
        { QStringLiteral("getword_enable"), language.transOpen() },
        { QStringLiteral("getword_tranFromLanguage"), language.tranFromLanguage() },
        { QStringLiteral("getword_tranToLanguage"), language.tranToLanguage() },
        { QStringLiteral("isWin11"), 0 },
        { QStringLiteral("key"), m_neighbours.settings.value(QStringLiteral("pages/settingsKey")) },
        { QStringLiteral("key_MidMouse_LongPress"), 1 },
        { QStringLiteral("mKey_function"), keys.mKeyShort() },
        { QStringLiteral("mKeyShort_function"), keys.mKeyShort() },
        { QStringLiteral("mKeyLong_function"), keys.mKeyLong() },
        { QStringLiteral("mKey_functionIndex"), -1 },
        { QStringLiteral("mKey_functions"), QStringLiteral("7,8,16;11") },
        { QStringLiteral("mKey_searchEngine"), keys.mKey_searchEngine() },
        { QStringLiteral("mKey_shortcut_Str"), QString() },
        { QStringLiteral("mKey_shortcut_key"), 0 },
        { QStringLiteral("mKey_shortcut_modifiers"), 0 },
        { QStringLiteral("mKey_url"), keys.openUrl() },
        { QStringLiteral("record_enableMicTray"), 1 },
        { QStringLiteral("search_engine"), language.searchEngine() },
        { QStringLiteral("serialNumber"), QStringLiteral("sn") },
        { QStringLiteral("shortcut_search"), QStringLiteral("F11") },
        { QStringLiteral("shortcut_translation"), QStringLiteral("F12") },
        { QStringLiteral("shortcut_typing"), QStringLiteral("F2") },
        { QStringLiteral("slider_value"), 0 },
        { QStringLiteral("snapshot_ocrLanguage"), language.orcFromLanguage() },
        { QStringLiteral("snapshot_shortcut"), QStringLiteral("Ctrl+Q") },
        { QStringLiteral("snapshot_tranFromLanguage"), language.orcFromLanguage() },
        { QStringLiteral("snapshot_tranToLanguage"), language.orcToLanguage() },
        { QStringLiteral("translation_dialogMode"), language.dialogMode() },
        { QStringLiteral("translation_fontSize"), 9 },
        { QStringLiteral("translation_fromLanguage"), QStringLiteral("auto") },
        { QStringLiteral("translation_toLanguage"), language.audioToLanguage() },
        // The translate key's long press is read under this spelling and written under another.
        { QStringLiteral("trKeyLong_funtion"), keys.trKeyLong() },
        { QStringLiteral("trKeyShort_function"), keys.trKeyShort() },
        { QStringLiteral("voiceKeyLong_function"), keys.voiceKeyLong() },
        { QStringLiteral("voiceKeyShort_function"), keys.voiceKeyShort() },
        { QStringLiteral("aiKeyLong_function"), keys.aiKeyLong() },
        { QStringLiteral("aiKeyShort_function"), keys.aiKeyShort() },
        { QStringLiteral("fileLocation"), keys.fileUrl() },
    };
}

// Goes through its own table and looks each key up in the request, so the order of the request's
// parameters has no effect. It does not test addresses: a caller other than getDeviceSetting() has
// to do that first.
void SettingsDictionary::saveLocalConfig(const RequestParams::Params &params)
{
    LanguageManger &language = m_neighbours.language;
    MKeyManager &keys = m_neighbours.keys;
    using Write = std::function<void(const QString &value)>;
    // Turns a setter for a key's function number into a writer that takes text, so that these rows
    // differ only in the setter they name. The writer keeps a reference to the owner, which is
    // enough because the table lives no longer than this call.
    const auto asInteger = [](void (MKeyManager::*setter)(KeyFunctionNumber), MKeyManager &owner) -> Write {
        return [setter, &owner](const QString &value) { (owner.*setter)(integerValue(value)); };
    };
    // The order of the writes matters where two keys set the same preference.
    const std::initializer_list<std::pair<const char *, Write>> writes {
        { "asr_typingOutputMode", [&](const QString &value) { language.setOutMode(integerValue(value)); } },
        { "asr_languageAndAccent", [&](const QString &value) { language.setAudioLanguage(value); } },
        { "getword_tranToLanguage", [&](const QString &value) { language.setTranToLanguage(value); } },
        { "snapshot_ocrLanguage", [&](const QString &value) { language.setOrcFromLanguage(value); } },
        { "snapshot_tranToLanguage", [&](const QString &value) { language.setOrcToLanguage(value); } },
        { "translation_toLanguage", [&](const QString &value) { language.setAudioToLanguage(value); } },
        { "translation_dialogMode", [&](const QString &value) { language.setDialogMode(truthValue(value)); } },
        { "asr_enablePtt", [&](const QString &value) { language.setEnablePtt(truthValue(value)); } },
        { "getword_enable",
            [&](const QString &value) {
                // The preference is set before the notification goes out, so an observer that
                // reads it finds the new value. The post follows each write of this key, even one
                // that repeats the stored value.
                language.setTransOpen(truthValue(value));
                m_neighbours.notifications.post(QString::fromLatin1(NotificationName::WordEnable));
            } },
        { "search_engine",
            [&](const QString &value) {
                // The condition asks whether the decoding worked, not whether the text has
                // characters, so an empty engine is still stored. After a failure the remaining
                // rows are written as usual.
                if (const std::optional<QString> engine = lenientBase64Text(value))
                    language.setSearchEngine(*engine);
                else
                    AppLog("search_engine is no Base64 UTF-8 text; the stored engine is kept");
            } },
        { "mKey_function", asInteger(&MKeyManager::setMKeyShort, keys) },
        { "mKey_url", [&](const QString &value) { keys.setOpenUrl(value); } },
        { "mKeyShort_function", asInteger(&MKeyManager::setMKeyShort, keys) },
        { "mKeyLong_function", asInteger(&MKeyManager::setMKeyLong, keys) },
        { "aiKeyLong_function", asInteger(&MKeyManager::setAiKeyLong, keys) },
        { "aiKeyShort_function", asInteger(&MKeyManager::setAiKeyShort, keys) },
        { "voiceKeyLong_function", asInteger(&MKeyManager::setVoiceKeyLong, keys) },
        { "voiceKeyShort_function", asInteger(&MKeyManager::setVoiceKeyShort, keys) },
        { "trKeyLong_function", asInteger(&MKeyManager::setTrKeyLong, keys) },
        { "trKeyShort_function", asInteger(&MKeyManager::setTrKeyShort, keys) },
        { "mKey_searchEngine", [&](const QString &value) { keys.setMKey_searchEngine(value); } },
        { "typing_enableEnter", [&](const QString &value) { language.setTypingeEnter(truthValue(value)); } },
    };
    // Of two rows with the same setter the later one wins. With mKey_function=7 and
    // mKeyShort_function=8 in one request, setMKeyShort() runs with 7 and then with 8, and 8
    // stays.
    for (const auto &[key, write] : writes) {
        const auto found = params.constFind(QString::fromLatin1(key));
        if (found != params.cend())
            write(*found);
    }
}
