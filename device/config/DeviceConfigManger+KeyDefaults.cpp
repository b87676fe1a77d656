/*
 * Finds the default function of a mouse key for a short or long press. The model's "buttons"
 * entries come first, then, for the M key of a model without buttons, its settings, and last a
 * fixed fallback per key.
 */
#include "base/util/JsonFields.h"
#include "device/config/DeviceConfigManger.h"
#include "device/config/MKeyDefaultsKeys.h"

#include <QJsonArray>

namespace
{

const QString MKeyName = QStringLiteral("m_key");

QString pressField(bool longPress)
{
    return longPress ? QStringLiteral("long_default") : QStringLiteral("short_default");
}

} // namespace

// Entries that are not objects are skipped; a missing "buttons" gives an empty list.
QList<QJsonObject> DeviceConfigManger::getButtonsConfigs() const
{
    QList<QJsonObject> buttons;
    for (const QJsonValue &entry : m_jsonDic.value(QStringLiteral("buttons")).toArray()) {
        if (entry.isObject())
            buttons.append(entry.toObject());
    }
    return buttons;
}

KeyFunctionNumber DeviceConfigManger::getKeyDefaultNum(const QString &key, bool longPress)
{
    KeyFunctionNumber number = KeyFunction::Unassigned;
    const QList<QJsonObject> buttons = getButtonsConfigs();
    // The loop runs to the end, so of two entries with the same name the later one wins.
    for (const QJsonObject &entry : buttons) {
        if (JsonFields::text(entry, QStringLiteral("name")) == key)
            number = KeyFunctionNumber(JsonFields::integer(entry, pressField(longPress)));
    }
    // Only a model without any "buttons" takes the M key from its setting defaults.
    if (buttons.isEmpty() && key == MKeyName) {
        const QVariant setting
            = getDeviceSetting(longPress ? QStringLiteral("mKeyLong_function") : QStringLiteral("mKeyShort_function"));
        number = KeyFunctionNumber(JsonFields::integer(QJsonValue::fromVariant(setting)));
    }
    // An entry that says Unassigned is treated like a missing one.
    if (number == KeyFunction::Unassigned)
        number = fallbackKeyDefault(key, longPress);
    return number;
}

// Has side effects: answering for "voice_key" or "ai_key" also removes a stored entry from
// m_defaults. A short press of "translate_key" stays Unassigned.
KeyFunctionNumber DeviceConfigManger::fallbackKeyDefault(const QString &key, bool longPress)
{
    if (key == MKeyName)
        return longPress ? KeyFunction::VoiceTyping : KeyFunction::ScreenCapture;
    if (key == QLatin1String("voice_key")) {
        m_defaults.removeObjectForKey(MKeyDefaultsKeys::VoiceKeyLong);
        return KeyFunction::VoiceTyping;
    }
    if (key == QLatin1String("ai_key")) {
        m_defaults.removeObjectForKey(MKeyDefaultsKeys::AiKeyShort);
        return longPress ? KeyFunction::VoiceTyping : KeyFunction::OpenMainWindow;
    }
    if (key == QLatin1String("translate_key") && longPress)
        return KeyFunction::VoiceTranslation;
    return KeyFunction::Unassigned;
}

// Reads the configuration alone, without the fallback or its removals: no "ai_key" entry gives 0.
KeyFunctionNumber DeviceConfigManger::getAiKeyDefaultNum(bool longPress) const
{
    KeyFunctionNumber number = 0;
    for (const QJsonObject &entry : getButtonsConfigs()) {
        if (JsonFields::text(entry, QStringLiteral("name")) == QLatin1String("ai_key"))
            number = KeyFunctionNumber(JsonFields::integer(entry, pressField(longPress)));
    }
    return number;
}
