#pragma once

#include "base/prefs/DeviceSettingSource.h"
#include "base/prefs/InterfaceTextTables.h"
#include "base/session/RVUserInfoData.h"
#include "base/storage/OrvSqliteOperation.h"
#include "base/storage/UserDefaults.h"
#include "device/config/CloudImageSource.h"
#include "device/config/DeviceConfigModel.h"
#include "device/config/KeyFunctionNumber.h"
#include "device/config/LocalDeviceModel.h"
#include "device/config/ScriptHost.h"

#include <QColor>
#include <QFileInfoList>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

struct CloudDeviceModel;

// The models' configurations built into the application: a "DeviceConfigs" folder with
// one subfolder per model ("07.Name" belongs to model 7), each holding "device.json" and
// the pictures it names. Start-up scans every model for its USB identifications; the
// main window loads the connected model's folder in full. The rest of the application
// reads a model's settings through the effective-setting getters. It also answers the
// connected model's web tabs, which the user may edit and which are kept per model in the
// table "FMDBDeviceConfigKey", and the partner pages' addresses. Main thread only.
class DeviceConfigManger : public DeviceSettingSource
{
public:
    static DeviceConfigManger &sharedDeviceConfigManger();

    // Creates the web-tab table unless it exists. texts is only used after construction.
    DeviceConfigManger(RVUserInfoData &session, UserDefaults &defaults, OrvSqliteOperation &database,
        const InterfaceTextTables &texts);
    DeviceConfigManger(const DeviceConfigManger &) = delete;
    DeviceConfigManger &operator=(const DeviceConfigManger &) = delete;

    // Start-up scan: appends every "identification" entry that has a "pid" to pidList.
    void getAllDeviceConfigDatas(const QString &path);
    // Full load of the connected model's folder, searched at any depth under path. Only
    // "device.json" and the pictures it names are read; other files are only listed.
    // What the folder does not provide stays as the model loaded before left it. The
    // full-load listener runs after each.
    void listFilesAndDirectoriesAt(const QString &path);
    void setFullLoadListener(std::function<void()> listener) { m_fullLoadListener = std::move(listener); }

    // A picture file of any format as PNG Base64 text; nothing when it is no picture or
    // no regular file (a FIFO or device is never opened).
    static std::optional<QString> getTheImagAccordingToThePath(const QString &path);
    // The same for a picture of the application's own images, by file name.
    static std::optional<QString> getImageStr(const QString &name);

    // The Bluetooth LE service and characteristic UUIDs of the mouse; a new list each call.
    static QStringList uuidList();
    // The known USB identifications of every built-in model, as their JSON objects.
    const QList<QJsonObject> &pidList() const { return m_pidList; }
    // The ".png" names of the last loaded model folder.
    const QStringList &imageNames() const { return m_imageNames; }
    bool isLocalFile() const { return m_isLocalFile; }
    const LocalDeviceModel &localModel() const { return m_localModel; }
    const QJsonObject &jsonDic() const { return m_jsonDic; }

    const std::optional<QString> &brandImageBase64Str() const { return m_brandImageBase64Str; }
    const std::optional<QString> &deviceImageBase64Str() const { return m_deviceImageBase64Str; }
    const std::optional<QString> &servicemageBase64Str() const { return m_servicemageBase64Str; }
    const std::optional<QString> &tabImageBase64Str() const { return m_tabImageBase64Str; }
    const std::optional<QString> &bottomImageBase64Str() const { return m_bottomImageBase64Str; }
    const std::optional<QString> &aiImageBase64Str() const { return m_aiImageBase64Str; }
    const std::optional<QString> &voiceImageBase64Str() const { return m_voiceImageBase64Str; }
    const std::optional<QString> &mImageBase64Str() const { return m_mImageBase64Str; }
    const std::optional<QString> &transImageBase64Str() const { return m_transImageBase64Str; }
    const std::optional<QString> &titleImageBase64Str() const { return m_titleImageBase64Str; }

    // Effective settings: from the connected model's cloud configuration while the session
    // holds one (a value it lacks gives the setting's default, never the built-in value),
    // else from the built-in configuration, else the default.
    QString getDeviceImageBase64Str() const;
    QString getServiceImageBase64Str() const;
    QString getTabImageBase64Str() const;
    QString getDeviceDesc() const;
    QString getUserManualUrl() const;
    bool mKeyGoogleEngine() const;
    QString getCustomMenu() const; // comma-separated menu item codes
    QString getDisplayName() const;
    bool isKeyShortClick() const;
    bool showHiddenTab() const;
    // The model's default of a user setting ("asr_languageAndAccent", "search_engine", ...);
    // invalid for a key it does not know. Built-in values come as the JSON holds them, so a
    // number stays a number.
    QVariant getDeviceSetting(const QString &key) const override;
    QString getThemeColorName() const; // hexadecimal digits without "#"
    QColor getThemeColor() const; // transparent when the name is no six-digit colour
    QString getTitleName() const;
    QString getTitleColor() const;
    // Models of the one customer brand with a theme colour of its own.
    bool isBrevon() const;

    // Settings of the built-in configuration only, whatever a cloud configuration holds.
    QString getDeviceBrandImageBase64Str() const;
    QString getSettingMenu() const;
    QString getHiddenMenu() const;
    QList<QJsonObject> getButtonsConfigs() const; // the "buttons" entries
    bool isTyEnter() const; // voice typing ends with Return
    // The model's default function of a key press ("m_key", "ai_key", "voice_key",
    // "translate_key"). Falling back for the voice or AI key also forgets the user's stored
    // voice-key long or AI-key short function.
    KeyFunctionNumber getKeyDefaultNum(const QString &key, bool longPress);
    KeyFunctionNumber getAiKeyDefaultNum(bool longPress) const;
    QString getBottomImageBase64Str() const;
    QString getAiImageBase64Str() const;
    QString getVoiceImageBase64Str() const;
    QString getMImageBase64Str() const;
    QString getTransImageBase64Str() const;
    std::optional<QString> getTitleImage() const;

    // Web tabs of the connected model. The tabs the main window shows, in order: the AI
    // pages, then the device home page (no address).
    QList<DeviceConfigModel> getTabList();
    // The AI pages: the configured tabs, merged with the user's stored edits when the model
    // allows editing (showHiddenTab).
    QList<DeviceConfigModel> getAiList();
    // A tab's name code in the interface language, or in Chinese; the code when unknown.
    QString getTabName(const QString &code) const;
    QString getChinaTabName(const QString &code) const;
    // Stores the user's edited list as the pages send it; the model's stored list is replaced
    // whole or not at all.
    void updateAiList(const QJsonArray &list);
    // The configured tabs: the cloud configuration's (without its "/index.html" pages) while
    // the session holds one, else the built-in "devTab" list.
    QList<QJsonObject> getDeviceTabs() const;
    QList<DeviceConfigModel> getLocalTabModels() const;
    QList<DeviceConfigModel> getTabModels(const QList<QJsonObject> &list) const;
    // The stored tabs of the connected model, of several rows with one name the last.
    QList<DeviceConfigModel> getFmdbCurrentDeviceTabList();
    // Stores the list as the model's tabs, numbered by position, in one transaction.
    void saveAiTabToFmdb(const QList<DeviceConfigModel> &list);
    // isces: merge the configuration (the list is not used); otherwise store the pages' list.
    void updataFmdb(const QList<QJsonObject> &list, bool isces);
    // The selected tab, kept until another is selected.
    const std::optional<DeviceConfigModel> &tabModel() const { return m_tabModel; }
    void setTabModel(const DeviceConfigModel &model) { m_tabModel = model; }
    // Extra tabs ({"tabName", "tabUrl"}) shown before the device home page.
    const QList<QJsonObject> &tabList() const { return m_tabList; }
    void setTabList(const QList<QJsonObject> &list) { m_tabList = list; }

    // A partner tab's address with the query its partner key (encryptParam) selects; the
    // address unchanged for any other key, and when an input or a secret is missing.
    QString getUrl(const QString &url, const QString &encryptParam) const;
    // The repeating-key XOR of the "Brevon" query under its scrambling key (a setting).
    QByteArray xor_encrypt(const QByteArray &data) const;

    // The device home page, where usage statistics are sent; null once its view is gone.
    ScriptHost *webView() const { return m_webView; }
    void setWebView(ScriptHost *view) { m_webView = view; }
    // Where the cloud configuration's pictures come from; null restores "no pictures".
    void setCloudImageSource(const CloudImageSource *source);

private:
    struct PictureSlot;
    static const QList<PictureSlot> &pictureSlots();

    void collectIdentifications(const QString &jsonPath);
    void searchModelFolders(const QFileInfoList &entries, const QString &key);
    void processTestDirectoryAtPath(const QString &folder);
    bool processJSONFileAtPath(const QString &path, const QString &superFile);
    void applyDeviceJson(const QByteArray &data, const QString &path, const QString &folder);
    static std::optional<QString> pictureInFolder(const QString &folder, const QString &name);

    std::shared_ptr<const CloudDeviceModel> cloudModel() const;
    QString effectivePicture(const QString &cloudName, const std::optional<QString> &builtin) const;
    std::optional<QString> builtinText(const QString &key) const;
    QVariant builtinSetting(const QString &key, const QString &fallback) const;
    KeyFunctionNumber fallbackKeyDefault(const QString &key, bool longPress);
    qint64 connectedModelNumber() const;
    // The model number, the name before translation and the position's identifier.
    DeviceConfigModel numbered(DeviceConfigModel model, qint64 index) const;
    // Replaces the connected model's rows with tabs, all or nothing.
    void replaceStoredTabs(
        const QList<DeviceConfigModel> &tabs, const OrvSqliteOperation::ReplaceCompletion &completed);
    // The tabs the user added, each with an identifier no kept tab and no other added tab has.
    QList<DeviceConfigModel> withNewNumbers(
        QList<DeviceConfigModel> records, const QList<DeviceConfigModel> &kept) const;

    RVUserInfoData &m_session;
    UserDefaults &m_defaults;
    OrvSqliteOperation &m_database;
    const InterfaceTextTables &m_texts;
    std::optional<DeviceConfigModel> m_tabModel;
    QList<QJsonObject> m_tabList;
    const CloudImageSource *m_cloudImages;
    QPointer<ScriptHost> m_webView;
    bool m_isLocalFile = false;
    std::function<void()> m_fullLoadListener;
    QList<QJsonObject> m_pidList;
    QStringList m_imageNames;
    LocalDeviceModel m_localModel;
    QJsonObject m_jsonDic;
    std::optional<QString> m_brandImageBase64Str;
    std::optional<QString> m_deviceImageBase64Str;
    std::optional<QString> m_servicemageBase64Str;
    std::optional<QString> m_tabImageBase64Str;
    std::optional<QString> m_bottomImageBase64Str;
    std::optional<QString> m_aiImageBase64Str;
    std::optional<QString> m_voiceImageBase64Str;
    std::optional<QString> m_mImageBase64Str;
    std::optional<QString> m_transImageBase64Str;
    std::optional<QString> m_titleImageBase64Str;
};
