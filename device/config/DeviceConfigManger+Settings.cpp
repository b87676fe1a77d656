/*
 * Answers what the connected mouse should look like and how it should behave, choosing between
 * three sources. When the session holds a cloud model, most getters read that; otherwise they use
 * the built-in configuration kept in m_jsonDic and m_localModel, and constants fill what is left
 * open. The choice is made anew in each call, so answers change as soon as the session's model
 * does. A field the cloud model leaves open goes to the constant, not to the built-in value.
 */
#include "base/graphics/RgbaColor.h"
#include "base/util/JsonFields.h"
#include "device/config/CloudDeviceModel.h"
#include "device/config/DefaultSearchEngine.h"
#include "device/config/DeviceConfigManger.h"

namespace
{

const QString StandardThemeColour = QStringLiteral("FF8D1A");
const QString BrevonThemeColour = QStringLiteral("0861D4");
const QString StandardCustomMenu = QStringLiteral("my_device,voice_typing,voice_search,text_translation,mkey_set");
const QString StandardSettingMenu = QStringLiteral("settings,service,feedback");
const QString StandardTitle = QStringLiteral("Pavex");
const QString MainLanguage = QStringLiteral("main");

// Ties a setting's key to its field in the cloud model and to the value used when neither source
// has one.
struct SettingRow {
    QString key;
    // A pointer to a member, so getDeviceSetting can read whichever field the row names without a
    // branch per key.
    std::optional<QString> UserSettingModel::*cloudField;
    QString fallback; // null: the default search address, whose host is a setting
    bool translationTarget = false; // a cloud "main" means Chinese
};

// Returns nullptr for a key outside the table. The list is static and const, so the returned
// pointer stays valid after the call.
const SettingRow *settingRow(const QString &key)
{
    static const QList<SettingRow> rows = {
        { QStringLiteral("asr_languageAndAccent"), &UserSettingModel::asr_languageAndAccent, MainLanguage },
        { QStringLiteral("getword_tranToLanguage"), &UserSettingModel::getword_tranToLanguage, QStringLiteral("en"),
            true },
        { QStringLiteral("snapshot_tranToLanguage"), &UserSettingModel::snapshot_tranToLanguage, QStringLiteral("en"),
            true },
        { QStringLiteral("translation_toLanguage"), &UserSettingModel::translation_toLanguage, QStringLiteral("en"),
            true },
        { QStringLiteral("search_engine"), &UserSettingModel::search_engine, QString() },
        { QStringLiteral("mKeyLong_function"), &UserSettingModel::mKeyLong_function, QStringLiteral("7") },
        { QStringLiteral("mKeyShort_function"), &UserSettingModel::mKeyShort_function, QStringLiteral("9") },
    };
    for (const SettingRow &row : rows) {
        if (row.key == key)
            return &row;
    }
    return nullptr;
}

// Removes '#' wherever it stands, not just in front.
QString withoutHashes(QString colour)
{
    return colour.remove(QLatin1Char('#'));
}

} // namespace

// Null while the session has no cloud model. Callers keep the shared pointer in a local variable,
// which holds the model alive while they read references into it.
std::shared_ptr<const CloudDeviceModel> DeviceConfigManger::cloudModel() const
{
    return m_session.deviceModel();
}

// With a cloud model the built-in picture is not consulted, even if the cloud source finds nothing
// under that name.
QString DeviceConfigManger::effectivePicture(const QString &cloudName, const std::optional<QString> &builtin) const
{
    if (cloudModel())
        return m_cloudImages->getImageCodeWith(cloudName);
    return builtin.value_or(QString());
}

// Looks at the top level of the built-in configuration; nullopt lets the caller put its own
// standard value in place.
std::optional<QString> DeviceConfigManger::builtinText(const QString &key) const
{
    return JsonFields::optionalText(m_jsonDic, key);
}

QString DeviceConfigManger::getDeviceImageBase64Str() const
{
    return effectivePicture(QStringLiteral("device.png"), m_deviceImageBase64Str);
}

QString DeviceConfigManger::getServiceImageBase64Str() const
{
    return effectivePicture(QStringLiteral("service.png"), m_servicemageBase64Str);
}

QString DeviceConfigManger::getTabImageBase64Str() const
{
    return effectivePicture(QStringLiteral("tab.png"), m_tabImageBase64Str);
}

QString DeviceConfigManger::getDeviceDesc() const
{
    if (const auto cloud = cloudModel())
        return cloud->uiSetting.productDesc1;
    return m_localModel.productDesc1;
}

QString DeviceConfigManger::getUserManualUrl() const
{
    // The built-in manual is an object keyed by language, of which "zh" is read. If the object is
    // missing, toObject gives an empty one and the lookup still works.
    if (const auto cloud = cloudModel())
        return cloud->uiSetting.userManual;
    return JsonFields::text(m_jsonDic.value(QStringLiteral("userManual")).toObject(), QStringLiteral("zh"));
}

bool DeviceConfigManger::mKeyGoogleEngine() const
{
    if (const auto cloud = cloudModel())
        return cloud->uiSetting.mKeyGoogleEngine;
    return m_localModel.mKeyGoogleEngine;
}

// A cloud list is joined with commas into the form the constant has. A list that is present but
// empty gives an empty text; the standard menu appears when the list is absent.
QString DeviceConfigManger::getCustomMenu() const
{
    if (const auto cloud = cloudModel()) {
        const std::optional<QStringList> &items = cloud->uiSetting.customMenu;
        return items ? items->join(QLatin1Char(',')) : StandardCustomMenu;
    }
    return builtinText(QStringLiteral("customMenu")).value_or(StandardCustomMenu);
}

QString DeviceConfigManger::getDisplayName() const
{
    if (const auto cloud = cloudModel())
        return cloud->driverSetting.displayName;
    return m_localModel.displayName.en;
}

bool DeviceConfigManger::isKeyShortClick() const
{
    if (const auto cloud = cloudModel())
        return cloud->driverSetting.mKeyShortClick;
    return m_localModel.mKeyShortClick;
}

bool DeviceConfigManger::showHiddenTab() const
{
    if (const auto cloud = cloudModel())
        return cloud->driverSetting.showHiddenTab;
    return m_localModel.showHiddenTab;
}

// An unknown key gives an invalid QVariant. For translation_toLanguage a cloud value "main"
// becomes "zh" and an absent one "en", while asr_languageAndAccent keeps "main" because its row is
// not marked as a translation target.
QVariant DeviceConfigManger::getDeviceSetting(const QString &key) const
{
    const SettingRow *row = settingRow(key);
    if (!row)
        return {};
    // The test is for null and not for empty, since null is the mark the search_engine row uses.
    const QString fallback = row->fallback.isNull() ? DefaultSearchEngine::searchAddress() : row->fallback;
    const auto cloud = cloudModel();
    if (!cloud)
        return builtinSetting(key, fallback);
    const QString value = (cloud->userSetting.*row->cloudField).value_or(fallback);
    if (row->translationTarget && value == MainLanguage)
        return QStringLiteral("zh");
    return value;
}

// Keeps the JSON type of the value: a number 7 in the file comes back as a number, whereas the
// fallback is the text "7". A missing "setting" object counts as empty, so the fallback is used
// there too.
QVariant DeviceConfigManger::builtinSetting(const QString &key, const QString &fallback) const
{
    const QJsonObject setting = m_jsonDic.value(QStringLiteral("setting")).toObject();
    const QJsonValue value = setting.value(key);
    if (value.isUndefined() || value.isNull())
        return fallback;
    return value.toVariant();
}

// Gives the hex digits without a leading '#', so "#FF8D1A" becomes "FF8D1A". The Brevon models
// come first and override both the cloud colour and the built-in one.
QString DeviceConfigManger::getThemeColorName() const
{
    if (isBrevon())
        return BrevonThemeColour;
    const auto cloud = cloudModel();
    const std::optional<QString> colour
        = cloud ? cloud->driverSetting.backgroundColor : builtinText(QStringLiteral("backgroundColor"));
    if (!colour)
        return StandardThemeColour;
    return colour->startsWith(QLatin1Char('#')) ? withoutHashes(*colour) : *colour;
}

QColor DeviceConfigManger::getThemeColor() const
{
    // The '#' is put back here, which relies on getThemeColorName having taken it off.
    return colorWithHexString(QLatin1Char('#') + getThemeColorName()).toQColor();
}

// A cloud title counts as unset when it is empty, a built-in one when builtinText finds none.
QString DeviceConfigManger::getTitleName() const
{
    if (const auto cloud = cloudModel()) {
        const QString &title = cloud->driverSetting.titleText;
        return title.isEmpty() ? StandardTitle : title;
    }
    return builtinText(QStringLiteral("titleText")).value_or(StandardTitle);
}

// Hashes are removed from the cloud colour; the built-in one is returned as written.
QString DeviceConfigManger::getTitleColor() const
{
    if (const auto cloud = cloudModel()) {
        const QString &colour = cloud->driverSetting.titleTextColor;
        return colour.isEmpty() ? StandardThemeColour : withoutHashes(colour);
    }
    return builtinText(QStringLiteral("titleTextColor")).value_or(StandardThemeColour);
}

// Decided by the connected mouse's model number alone, whatever the cloud or built-in
// configuration says.
bool DeviceConfigManger::isBrevon() const
{
    const qint64 model = m_session.mouseInfoItem()->deviceNum;
    return model == 262 || model == 30 || model == 78;
}

QString DeviceConfigManger::getDeviceBrandImageBase64Str() const
{
    return m_brandImageBase64Str.value_or(QString());
}

// Read from the built-in configuration even when a cloud model is present, as are the hidden menu
// and the key action below.
QString DeviceConfigManger::getSettingMenu() const
{
    return builtinText(QStringLiteral("settingMenu")).value_or(StandardSettingMenu);
}

QString DeviceConfigManger::getHiddenMenu() const
{
    return m_localModel.hiddenMenu;
}

bool DeviceConfigManger::isTyEnter() const
{
    // The emptiness test must come first, because first() on an empty list is not allowed.
    return !m_localModel.KeyAction.isEmpty()
        && m_localModel.KeyAction.first().mark.contains(QStringLiteral("TypingEnter"));
}

QString DeviceConfigManger::getBottomImageBase64Str() const
{
    return m_bottomImageBase64Str.value_or(QString());
}

QString DeviceConfigManger::getAiImageBase64Str() const
{
    return m_aiImageBase64Str.value_or(QString());
}

QString DeviceConfigManger::getVoiceImageBase64Str() const
{
    return m_voiceImageBase64Str.value_or(QString());
}

QString DeviceConfigManger::getMImageBase64Str() const
{
    return m_mImageBase64Str.value_or(QString());
}

QString DeviceConfigManger::getTransImageBase64Str() const
{
    return m_transImageBase64Str.value_or(QString());
}

// Passes the optional on, so a caller can tell a missing picture apart; the other picture getters
// turn that case into a null string.
std::optional<QString> DeviceConfigManger::getTitleImage() const
{
    return m_titleImageBase64Str;
}
