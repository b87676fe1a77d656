/*
 * Loads the built-in device configuration from a tree of model folders and holds it for the
 * getters of the class. getAllDeviceConfigDatas gathers the identifications of all models one
 * level down, while listFilesAndDirectoriesAt searches the whole tree for the connected mouse's
 * folder and applies its device.json. Applying it fills m_jsonDic, m_localModel and the picture
 * fields, so getters that rely on them give standard or empty values until then. Folder and file
 * errors are logged and the walk goes on where it can.
 */
#include "device/config/DeviceConfigManger.h"
#include "base/util/SharedInstance.h"

#include "base/storage/AppPaths.h"
#include "base/storage/OrvSqliteTables.h"
#include "base/util/AppLog.h"
#include "base/util/ContainedPath.h"
#include "base/util/JsonFields.h"
#include "device/config/PngBase64.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

// Links a key of device.json to the field that holds its picture as text, so that one loop can
// load them all.
struct DeviceConfigManger::PictureSlot {
    QString key;
    std::optional<QString> DeviceConfigManger::*text;
};

namespace
{

const QString DeviceJsonName = QStringLiteral("device.json");

// Symbolic links are never followed, so the walk cannot loop or leave the tree.
bool isPlainFolder(const QFileInfo &entry)
{
    // isDir and isFile of QFileInfo look through a link at its target, which is why the link is
    // tested separately here and in isPlainFile.
    return !entry.isSymLink() && entry.isDir();
}

bool isPlainFile(const QFileInfo &entry)
{
    return !entry.isSymLink() && entry.isFile();
}

// The checks go from existence to type to permission, and the first that fails sets error. On
// failure entries is left untouched.
bool listFolder(const QString &path, QFileInfoList &entries, QString &error)
{
    const QFileInfo folder(path);
    if (!folder.exists()) {
        error = QStringLiteral("The folder “%1” doesn’t exist.").arg(path);
        return false;
    }
    if (!folder.isDir()) {
        error = QStringLiteral("“%1” is not a folder.").arg(path);
        return false;
    }
    // On Unix a folder needs the execute right as well: reading alone gives names but no access to
    // the entries behind them.
    if (!folder.isReadable() || !folder.isExecutable()) {
        error = QStringLiteral("You don’t have permission to view the folder “%1”.").arg(path);
        return false;
    }
    // Sorted by name, so the walk visits folders in the same order on each run. Links and hidden
    // entries are listed too and must be filtered by the caller.
    entries
        = QDir(path).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    return true;
}

// The file's bytes mapped into memory while the file stays open.
QByteArray mappedContents(QFile &file)
{
    if (file.size() > 0) {
        // fromRawData does not copy: the bytes belong to the mapping and vanish when the file
        // object is destroyed. The result must not outlive file.
        if (uchar *mapped = file.map(0, file.size()))
            return QByteArray::fromRawData(reinterpret_cast<const char *>(mapped), file.size());
    }
    // Reached for an empty file, which cannot be mapped, and when mapping fails.
    return file.readAll();
}

// Valid JSON is not enough: a top-level array such as [1] parses without error and is still
// refused. Both cases are logged with the path.
std::optional<QJsonObject> parseObject(const QByteArray &data, const QString &path)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError) {
        AppLog("Invalid JSON in %s: %s", qUtf8Printable(path), qUtf8Printable(error.errorString()));
        return std::nullopt;
    }
    if (!document.isObject()) {
        AppLog("Invalid JSON in %s: not an object", qUtf8Printable(path));
        return std::nullopt;
    }
    return document.object();
}

} // namespace

DeviceConfigManger &DeviceConfigManger::sharedDeviceConfigManger()
{
    return SharedInstance<DeviceConfigManger>::get();
}

DeviceConfigManger::DeviceConfigManger(
    RVUserInfoData &session, UserDefaults &defaults, OrvSqliteOperation &database, const InterfaceTextTables &texts)
    : m_session(session)
    , m_defaults(defaults)
    , m_database(database)
    , m_texts(texts)
{
    // Called with nullptr so that m_cloudImages points to the empty source from the start and
    // effectivePicture can use it without a null test.
    setCloudImageSource(nullptr);
    m_database.createTableWithtableName(OrvSqliteTables::DeviceConfigKey, DeviceConfigModel());
}

// Keeps the pointer without taking ownership, so source must live until another one is set.
// Passing nullptr goes back to the source without pictures, which is static and lasts as long as
// the program.
void DeviceConfigManger::setCloudImageSource(const CloudImageSource *source)
{
    static const NullCloudImageSource noPictures;
    m_cloudImages = source ? source : &noPictures;
}

// To add a picture, add its key and field here; applyDeviceJson goes through the table and needs
// no change.
const QList<DeviceConfigManger::PictureSlot> &DeviceConfigManger::pictureSlots()
{
    static const QList<PictureSlot> table = {
        { QStringLiteral("brandImage"), &DeviceConfigManger::m_brandImageBase64Str },
        { QStringLiteral("productImage"), &DeviceConfigManger::m_deviceImageBase64Str },
        { QStringLiteral("serviceImage"), &DeviceConfigManger::m_servicemageBase64Str },
        { QStringLiteral("tabImage"), &DeviceConfigManger::m_tabImageBase64Str },
        { QStringLiteral("productBottomImage"), &DeviceConfigManger::m_bottomImageBase64Str },
        { QStringLiteral("productAiImage"), &DeviceConfigManger::m_aiImageBase64Str },
        { QStringLiteral("productTypeImage"), &DeviceConfigManger::m_voiceImageBase64Str },
        { QStringLiteral("productMImage"), &DeviceConfigManger::m_mImageBase64Str },
        { QStringLiteral("productTransImage"), &DeviceConfigManger::m_transImageBase64Str },
        { QStringLiteral("titleImage"), &DeviceConfigManger::m_titleImageBase64Str },
    };
    return table;
}

// Four-digit forms and full 36-character ones stand side by side, so a caller that compares ids
// has to cope with both lengths.
QStringList DeviceConfigManger::uuidList()
{
    return {
        QStringLiteral("fff0"),
        QStringLiteral("fff1"),
        QStringLiteral("fff2"),
        QStringLiteral("fff3"),
        QStringLiteral("b4fa9a50-b4fe-49bd-b55b-d949ba0c8beb"),
        QStringLiteral("0783fff1-8535-b5a0-7140-a304d2495cb8"),
        QStringLiteral("0783fff2-8535-b5a0-7140-a304d2495cb8"),
        QStringLiteral("0783b03e-8535-b5a0-7140-a304d2495cb8"),
        QStringLiteral("b03f"),
        QStringLiteral("b03e"),
    };
}

// Looks for device.json directly inside each subfolder of path and goes no deeper. Results are
// appended to m_pidList without clearing it, so a second run adds the entries again.
void DeviceConfigManger::getAllDeviceConfigDatas(const QString &path)
{
    QFileInfoList entries;
    QString error;
    if (!listFolder(path, entries, error)) {
        AppLog("Error: %s", qUtf8Printable(error));
        return;
    }
    QElapsedTimer timer;
    timer.start();
    for (const QFileInfo &entry : entries) {
        if (!isPlainFolder(entry))
            continue;
        const QFileInfo json(entry.filePath() + QLatin1Char('/') + DeviceJsonName);
        if (isPlainFile(json))
            collectIdentifications(json.filePath());
    }
    // Nanoseconds divided by 1e9 give seconds: 2500000000 is logged as 2.50.
    AppLog("读取 %lu 个 JSON 文件，总耗时: %.2f 秒", static_cast<unsigned long>(entries.size()),
        double(timer.nsecsElapsed()) / 1e9);
}

void DeviceConfigManger::collectIdentifications(const QString &jsonPath)
{
    QFile file(jsonPath);
    if (!file.open(QIODevice::ReadOnly)) {
        AppLog("Error: %s", qUtf8Printable(file.errorString()));
        return;
    }
    // The mapped bytes are read while file is still in scope, as mappedContents requires.
    const std::optional<QJsonObject> object = parseObject(mappedContents(file), jsonPath);
    if (!object)
        return;
    for (const QJsonValue &entry : object->value(QStringLiteral("identification")).toArray()) {
        // An identification without a "pid" is skipped without a log line.
        if (entry.isObject() && entry.toObject().contains(QStringLiteral("pid")))
            m_pidList.append(entry.toObject());
    }
}

// Needs the mouse's model number in the session beforehand, because the folder is searched by it.
// The listener is called after the walk even if no folder matched, but not when path itself cannot
// be listed.
void DeviceConfigManger::listFilesAndDirectoriesAt(const QString &path)
{
    QFileInfoList entries;
    QString error;
    if (!listFolder(path, entries, error)) {
        AppLog("Error: %s", qUtf8Printable(error));
        return;
    }
    // Padded to at least two digits: model 7 looks for "07", model 262 for "262".
    const QString key = QString::asprintf("%02lld", static_cast<long long>(m_session.mouseInfoItem()->deviceNum));
    searchModelFolders(entries, key);
    if (m_fullLoadListener)
        m_fullLoadListener();
}

// Goes depth first through the whole tree and does not stop at a match. If several folders fit,
// each is applied in turn and the last one determines the loaded configuration.
void DeviceConfigManger::searchModelFolders(const QFileInfoList &entries, const QString &key)
{
    for (const QFileInfo &entry : entries) {
        if (!isPlainFolder(entry))
            continue;
        // The part before the first dot must equal the key, so "07.name" fits the key "07" and
        // "070" does not.
        if (entry.fileName().section(QLatin1Char('.'), 0, 0) == key) {
            AppLog("Test Directory: %s", qUtf8Printable(entry.fileName()));
            // Set before the folder is read, so it says that a folder was found, not that its
            // configuration could be loaded.
            m_isLocalFile = true;
            processTestDirectoryAtPath(entry.filePath());
        }
        QFileInfoList children;
        QString error;
        if (listFolder(entry.filePath(), children, error))
            searchModelFolders(children, key);
        else
            AppLog("Error: %s", qUtf8Printable(error));
    }
}

void DeviceConfigManger::processTestDirectoryAtPath(const QString &folder)
{
    QFileInfoList entries;
    QString error;
    if (!listFolder(folder, entries, error)) {
        AppLog("Error: %s", qUtf8Printable(error));
        return;
    }
    // The names are gathered in a pass of their own, so the list is complete whichever file below
    // causes it to be taken over. The ending is compared case-sensitively: "a.PNG" is not
    // included.
    QStringList pngNames;
    for (const QFileInfo &entry : entries) {
        if (entry.fileName().endsWith(QLatin1String(".png")))
            pngNames.append(entry.fileName());
    }
    for (const QFileInfo &entry : entries) {
        if (!isPlainFile(entry))
            continue;
        AppLog("File: %s", qUtf8Printable(entry.fileName()));
        if (processJSONFileAtPath(entry.filePath(), folder))
            m_imageNames = pngNames;
    }
}

// True means the file could be read, not that its JSON was valid. For a file that is not used, the
// answer is whether it is readable.
bool DeviceConfigManger::processJSONFileAtPath(const QString &path, const QString &superFile)
{
    // Only "device.json" is used: other files are never opened, whatever their size.
    if (!path.endsWith(DeviceJsonName))
        return QFileInfo(path).isReadable();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        AppLog(
            "Failed to read JSON file at path %s, error: %s", qUtf8Printable(path), qUtf8Printable(file.errorString()));
        return false;
    }
    const QByteArray data = file.readAll();
    // readAll returns what it got and reports no failure itself, so a read broken off halfway
    // shows up in error() alone.
    if (file.error() != QFileDevice::NoError) {
        AppLog(
            "Failed to read JSON file at path %s, error: %s", qUtf8Printable(path), qUtf8Printable(file.errorString()));
        return false;
    }
    applyDeviceJson(data, path, superFile);
    return true;
}

// Invalid JSON empties the configuration instead of keeping the previous one, and m_localModel is
// rebuilt from the same object so the two agree.
void DeviceConfigManger::applyDeviceJson(const QByteArray &data, const QString &path, const QString &folder)
{
    const std::optional<QJsonObject> object = parseObject(data, path);
    m_jsonDic = object.value_or(QJsonObject());
    m_localModel = LocalDeviceModel::fromJson(m_jsonDic);
    for (const PictureSlot &slot : pictureSlots()) {
        // A key that is absent leaves the earlier picture in place, while a key whose picture
        // cannot be loaded clears it.
        if (m_jsonDic.contains(slot.key))
            this->*slot.text = pictureInFolder(folder, JsonFields::text(m_jsonDic, slot.key));
    }
}

// name comes from device.json and is resolved against folder; an empty path means it was refused.
std::optional<QString> DeviceConfigManger::pictureInFolder(const QString &folder, const QString &name)
{
    const QString path = ContainedPath::resolve(folder, name);
    if (path.isEmpty()) {
        AppLog("Picture \"%s\" is not a file inside %s", qUtf8Printable(name), qUtf8Printable(folder));
        return std::nullopt;
    }
    const QFileInfo picture(path);
    // A path that does not exist passes this test and ends as nullopt in the next call, without
    // this log line.
    if (picture.exists() && !picture.isFile()) {
        AppLog("Picture \"%s\" is not a regular file inside %s", qUtf8Printable(name), qUtf8Printable(folder));
        return std::nullopt;
    }
    return getTheImagAccordingToThePath(path);
}

// Tests the file type itself because getImageStr comes here without any such check. A missing file
// gives nullopt as well.
std::optional<QString> DeviceConfigManger::getTheImagAccordingToThePath(const QString &path)
{
    // Opening a FIFO or a device would block the main thread or never end.
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    return PngBase64::fromImageFile(path);
}

// Looks up a picture in the application's own images folder, independent of the connected mouse. A
// name that does not resolve inside it gives nullopt without a log line.
std::optional<QString> DeviceConfigManger::getImageStr(const QString &name)
{
    const QString path = ContainedPath::resolve(AppPaths::resourcePath(QStringLiteral("images")), name);
    if (path.isEmpty())
        return std::nullopt;
    return getTheImagAccordingToThePath(path);
}
