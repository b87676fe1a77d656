/*
 * Fetches, stores and serves the configuration and pictures of the connected mouse model. A
 * request first drops a configuration held for another model, answers at once from a stored or
 * built-in copy if there is one, and then starts a chain of asynchronous steps: release status,
 * configuration, image package. The chain carries its model number through each step, so its files
 * land in that model's folder even when another mouse connects meanwhile. While the manager
 * exists, each way a chain ends goes through endChain, which releases the completions waiting in
 * m_pending for that model.
 */
#include "device/config/CloudFileManager.h"

#include "base/net/ApiReply.h"
#include "base/net/HqHTTPRequest.h"
#include "base/session/RVUserInfoData.h"
#include "base/storage/AppPaths.h"
#include "base/storage/SaveFileCommit.h"
#include "base/storage/ServiceSettings.h"
#include "base/util/AppLog.h"
#include "base/util/SharedInstance.h"
#include "device/ble/BleServiceUuid.h"
#include "device/config/CloudDeviceModel.h"
#include "device/config/DeviceConfigManger.h"
#include "device/config/PackageExtraction.h"
#include "device/protocol/ConnectionDataManager.h"
#include "device/protocol/UsbLinkQuery.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSaveFile>
#include <QTemporaryDir>

namespace
{

const int FallbackMaxPackageEntries = 256;
// 64 << 20 is 67,108,864 bytes, or 64 MiB.
const int FallbackMaxPackageBytes = 64 << 20;

// Gives four upper-case digits at least: 418 becomes "1a2", then "1A2", then "0x01A2". The prefix
// is added after toUpper, which would otherwise turn its x into a capital.
QString hexIdentifier(quint16 value)
{
    return QStringLiteral("0x") + QString::number(value, 16).toUpper().rightJustified(4, QLatin1Char('0'));
}

// Accepts a single path component only. A separator or ".." would let the joined path leave the
// model's folder.
bool isPlainFileName(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
        && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
}

// A zero or negative setting counts as unset: with a fallback of 256, both 0 and -5 give 256.
int positiveSetting(const ServiceSettings &settings, const QString &key, int fallback)
{
    const int value = settings.intValue(key, fallback);
    return value > 0 ? value : fallback;
}

} // namespace

CloudFileManager &CloudFileManager::sharedCloudFileManager()
{
    return SharedInstance<CloudFileManager>::get();
}

// Registers this object with the configurations and the parser. The destructor calls both again,
// so they must outlive the manager.
CloudFileManager::CloudFileManager(const Collaborators &collaborators)
    : m_session(collaborators.session)
    , m_configs(collaborators.configs)
    , m_parser(collaborators.parser)
    , m_usbLink(collaborators.usbLink)
    , m_bleLink(collaborators.bleLink)
    , m_settings(collaborators.settings)
    , m_hardLinks(collaborators.hardLinks)
{
    m_configs.setCloudImageSource(this);
    m_parser.setConnectedModelSink(this);
}

CloudFileManager::~CloudFileManager()
{
    m_configs.setCloudImageSource(nullptr);
    // Another sink may have been set since; it is left in place.
    if (m_parser.connectedModelSink() == this)
        m_parser.setConnectedModelSink(nullptr);
}

QString CloudFileManager::modelFolder(qint64 model)
{
    return AppPaths::documentsDirectory() + QStringLiteral("/Download/%1").arg(model);
}

qint64 CloudFileManager::connectedModel() const
{
    return m_session.mouseInfoItem()->deviceNum;
}

bool CloudFileManager::connectedOverUsb() const
{
    return m_session.mouseInfoItem()->deviceConnectionMode == 1;
}

void CloudFileManager::getCloudDeviceDisposition(Completion completion)
{
    // This must come before the lookup below: if the new model has no stored copy, nothing else
    // would clear the previous model's configuration from the session.
    mouseModelReported(connectedModel());
    // The stored copy is tried first because the call also loads it into the session; the built-in
    // configuration is only asked about when there is no such file.
    if (checkLocalCloudConfig() || m_configs.isLocalFile())
        completion();
    else
        m_pending.push_back({ connectedModel(), std::move(completion) });
    // Runs in both cases: it refreshes a copy that has already answered, or ends the wait just
    // queued. The completion is queued before the chain starts, so endChain finds it however early
    // the chain ends.
    checkProductReleaseStatus();
}

void CloudFileManager::mouseModelReported(qint64 model)
{
    // With nothing held, or the same model reported again, the session stays as it is.
    if (!m_heldModel || *m_heldModel == model)
        return;
    AppLog("The cloud configuration of model %lld is dropped for model %lld", *m_heldModel, model);
    m_heldModel.reset();
    m_session.setDeviceModel(nullptr);
    // The session keeps the configuration in two forms, records and raw map, and both are cleared
    // together so that neither describes the previous mouse.
    m_session.setDeviceConfig({});
    if (connectedOverUsb())
        m_parser.setUsbAudioInputMode();
}

bool CloudFileManager::checkLocalCloudConfig()
{
    const qint64 model = connectedModel();
    QFile file(modelFolder(model) + QStringLiteral("/device.json"));
    // Only a missing file answers false, which lets the caller go on to the built-in configuration
    // or wait for the chain.
    if (!file.exists())
        return false;
    QJsonParseError error {};
    // A file that cannot be opened is parsed as empty bytes, so it takes the same failure path as
    // malformed JSON.
    const QJsonDocument document
        = QJsonDocument::fromJson(file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray(), &error);
    if (!document.isObject()) {
        // A file holding "[1]" parses without error yet is no object, so the parser's own error
        // text would say nothing useful.
        const QString reason
            = error.error == QJsonParseError::NoError ? QStringLiteral("not a JSON object") : error.errorString();
        AppLog("解析 JSON 文件失败: %s", qUtf8Printable(reason));
        return true;
    }
    holdConfiguration(model, document.object());
    return true;
}

// Puts both forms of the configuration into the session and notes their model in m_heldModel,
// which mouseModelReported later compares with the reported one. Setting the session elsewhere
// without that note would keep the configuration from being dropped when the mouse changes.
void CloudFileManager::holdConfiguration(qint64 model, const QJsonObject &config)
{
    m_session.setDeviceConfig(config.toVariantMap());
    m_session.setDeviceModel(std::make_shared<CloudDeviceModel>(CloudDeviceModel::fromJson(config)));
    m_heldModel = model;
    if (connectedOverUsb())
        m_parser.setUsbAudioInputMode();
}

QVariantMap CloudFileManager::getRequestDatas() const
{
    QVariantMap parameters { { QStringLiteral("model"), QString::number(connectedModel()) } };
    // Mode 2 identifies the mouse by its Bluetooth UUID; every other mode takes the USB branch
    // with vendor and product numbers.
    if (m_session.mouseInfoItem()->deviceConnectionMode == 2) {
        AppLog("get blue token");
        parameters.insert(QStringLiteral("uuid"), m_bleLink.uuid());
        parameters.insert(QStringLiteral("type"), QStringLiteral("1"));
    } else {
        AppLog("get usb token");
        parameters.insert(QStringLiteral("vid"), hexIdentifier(m_usbLink.vendorId()));
        parameters.insert(QStringLiteral("pid"), hexIdentifier(m_usbLink.productId()));
        parameters.insert(QStringLiteral("type"), QStringLiteral("0"));
    }
    return parameters;
}

// First step of the chain. The parameters are gathered once and reused by the configuration
// request, so both requests describe the same mouse.
void CloudFileManager::checkProductReleaseStatus()
{
    // The chain keeps the model it started for, also when another one connects meanwhile.
    const Chain chain { connectedModel(), getRequestDatas() };
    // The callbacks hold a weak pointer to m_self, which expires with the manager. A reply
    // arriving later fails to lock it and returns without touching the destroyed object.
    const std::weak_ptr<CloudFileManager *> self = m_self;
    HqHTTPRequest::getProductReleaseStatusWithParameters(
        chain.parameters,
        [self, chain](const QJsonObject &reply) {
            const auto manager = self.lock();
            if (!manager)
                return;
            // The chain goes on only if the request succeeded and "datas" is 1; any other answer
            // counts as not released and ends it.
            if (ApiReply::isZero(reply, QStringLiteral("resp_code"))
                && ApiReply::integerValue(reply, QStringLiteral("datas")) == 1) {
                (*manager)->getCloudDeviceConfig(chain);
                return;
            }
            AppLog("产品不在线");
            (*manager)->endChain(chain.model);
        },
        [self, model = chain.model](const HttpError &) {
            const auto manager = self.lock();
            if (!manager)
                return;
            AppLog("查询在线状态失败");
            (*manager)->endChain(model);
        });
}

// Second step of the chain. An error code, a reply without a configuration object and a failed
// request each end the chain, otherwise its waiting completions would stay queued.
void CloudFileManager::getCloudDeviceConfig(const Chain &chain)
{
    const std::weak_ptr<CloudFileManager *> self = m_self;
    HqHTTPRequest::getJsonForDeskTopWithParameters(
        chain.parameters,
        [self, chain](const QJsonObject &reply) {
            const auto manager = self.lock();
            if (!manager)
                return;
            if (!ApiReply::isZero(reply, QStringLiteral("resp_code"))) {
                AppLog("cloud config error：%s", qUtf8Printable(reply.value(QStringLiteral("resp_msg")).toString()));
                (*manager)->endChain(chain.model);
                return;
            }
            const QJsonValue data = reply.value(QStringLiteral("datas")).toObject().value(QStringLiteral("data"));
            if (!data.isObject()) {
                AppLog("The configuration reply holds no configuration");
                (*manager)->endChain(chain.model);
                return;
            }
            (*manager)->parseConfigurationFile(chain, data.toObject());
        },
        [self, model = chain.model](const HttpError &) {
            const auto manager = self.lock();
            if (!manager)
                return;
            AppLog("获取配置失败");
            (*manager)->endChain(model);
        });
}

void CloudFileManager::parseConfigurationFile(const Chain &chain, const QJsonObject &config)
{
    // The session takes the configuration only if its model is still connected. The file is
    // written either way, since its folder belongs to the chain's model, and will serve when that
    // mouse returns.
    if (connectedModel() == chain.model)
        holdConfiguration(chain.model, config);
    writeDeviceDataToFile(chain.model, config);
    const QString address
        = config.value(QStringLiteral("uiSetting")).toObject().value(QStringLiteral("deviceImages")).toString();
    // Without a package address there is no download to wait for, so the chain ends here.
    if (address.isEmpty()) {
        AppLog("The configuration names no image package");
        endChain(chain.model);
        return;
    }
    downloadImages(chain, address);
}

void CloudFileManager::writeDeviceDataToFile(qint64 model, const QJsonObject &config) const
{
    const QString folder = modelFolder(model);
    const QString path = folder + QStringLiteral("/device.json");
    QSaveFile file(path);
    std::optional<QString> failure;
    // The folder has to exist before the file is opened, because QSaveFile does not create it. The
    // branches run until one fails, and failure stays unset only when all the steps succeed.
    if (!QDir().mkpath(folder))
        failure = QStringLiteral("cannot create the folder %1").arg(folder);
    else if (!file.open(QIODevice::WriteOnly))
        failure = file.errorString();
    else
        failure = SaveFileCommit::write(file, QJsonDocument(config).toJson(QJsonDocument::Indented));
    if (!failure) {
        AppLog("JSON 文件写入成功: %s", qUtf8Printable(path));
        return;
    }
    AppLog("Cannot write %s: %s", qUtf8Printable(path), qUtf8Printable(*failure));
    AppLog("JSON 文件写入失败");
}

// Last step of the chain. The shared pointer to the temporary folder is copied into both
// callbacks, since the folder is deleted with its last owner and has to survive until the
// asynchronous download ends.
void CloudFileManager::downloadImages(const Chain &chain, const QString &address)
{
    // A temporary file of our naming, outside the model's folder: whatever the server calls the
    // package, it replaces none of the model's files, and it goes once it is unpacked.
    const auto staging = std::make_shared<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/deskloom-package-XXXXXX"));
    if (!staging->isValid()) {
        AppLog("No folder for the image package: %s", qUtf8Printable(staging->errorString()));
        endChain(chain.model);
        return;
    }
    const std::weak_ptr<CloudFileManager *> self = m_self;
    HttpClient(HttpClient::Configuration {}, m_settings)
        .download(
            QUrl(address), staging->path(), QStringLiteral("package.zip"),
            [self, staging, model = chain.model](const QString &path) {
                const auto manager = self.lock();
                if (!manager)
                    return;
                (*manager)->unzipInto(path, model);
                // The package is removed only after unpacking has read it. The chain then ends
                // whether or not unpacking succeeded, because the configuration itself is already
                // stored.
                staging->remove();
                (*manager)->endChain(model);
            },
            [self, staging, model = chain.model](const HttpError &error) {
                staging->remove();
                const auto manager = self.lock();
                if (!manager)
                    return;
                AppLog("%s", qUtf8Printable(error.description));
                (*manager)->endChain(model);
            });
}

bool CloudFileManager::unzipFileAtPath(const QString &path) const
{
    return unzipInto(path, connectedModel());
}

// Takes the model as a parameter because a chain may finish after another mouse has connected;
// unzipFileAtPath passes the connected one. The limits on entries and bytes come from the
// settings, with the constants above as fallback.
bool CloudFileManager::unzipInto(const QString &path, qint64 model) const
{
    if (!QFileInfo::exists(path)) {
        AppLog("压缩文件不存在: %s", qUtf8Printable(path));
        return false;
    }
    const QString destination = modelFolder(model);
    AppLog("%s", qUtf8Printable(destination));
    const PackageExtraction::Limits limits { positiveSetting(m_settings, QStringLiteral("cloud/maxPackageEntries"),
                                                 FallbackMaxPackageEntries),
        positiveSetting(m_settings, QStringLiteral("cloud/maxPackageBytes"), FallbackMaxPackageBytes) };
    const PackageExtraction::Result result = PackageExtraction::unzip(path, destination, limits, m_hardLinks);
    if (!result.ok) {
        AppLog("解压失败: %s", qUtf8Printable(result.error));
        return false;
    }
    AppLog("解压成功至: %s", qUtf8Printable(destination));
    return true;
}

// Moves the matching completions out of m_pending before calling them, as a completion that queues
// another would change the vector during the loop. With models 7, 9 and 7 waiting, the end of
// chain 7 calls two completions and leaves the one for 9. If two chains run for one model, the
// first to end releases the waiters and the second finds only those queued since.
void CloudFileManager::endChain(qint64 model)
{
    // A completion may start another fetch, which then waits for a chain of its own.
    std::vector<Completion> waiting;
    std::erase_if(m_pending, [&](Waiting &each) {
        if (each.model != model)
            return false;
        waiting.push_back(std::move(each.completion));
        return true;
    });
    for (const Completion &completion : waiting)
        completion();
}

QString CloudFileManager::getImageCodeWith(const QString &name) const
{
    const QString path = modelFolder(connectedModel()) + QLatin1Char('/') + name;
    // The name is checked first, so a rejected one never reaches the file system; the path built
    // above then serves only the log.
    if (!isPlainFileName(name) || !QFileInfo(path).isFile()) {
        AppLog("文件不存在: %s", qUtf8Printable(path));
        return {};
    }
    AppLog("文件路径: %s", qUtf8Printable(path));
    return DeviceConfigManger::getTheImagAccordingToThePath(path).value_or(QString());
}

QStringList CloudFileManager::getAllImageNames() const
{
    const QString folder = modelFolder(connectedModel());
    const QDir directory(folder);
    if (!directory.exists() || !directory.isReadable()) {
        AppLog("读取目录失败: %s", qUtf8Printable(folder));
        return {};
    }
    QStringList names;
    for (const QString &name : directory.entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Unsorted)) {
        // The comparison is case-sensitive, so "TAB.PNG" is left out.
        if (name.endsWith(QLatin1String(".png")))
            names << name;
    }
    return names;
}

QString CloudFileManager::getDeviceImageCode() const
{
    return getImageCodeWith(QStringLiteral("device.png"));
}

QString CloudFileManager::getServiceImageCode() const
{
    return getImageCodeWith(QStringLiteral("service.png"));
}

QString CloudFileManager::getTabImageCode() const
{
    return getImageCodeWith(QStringLiteral("tab.png"));
}
