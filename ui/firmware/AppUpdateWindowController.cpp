#include "ui/firmware/AppUpdateWindowController.h"

#include "base/net/DownloadFileName.h"
#include "base/net/HttpClient.h"
#include "base/session/RVUserInfoData.h"
#include "base/storage/RVSanboxFileManager.h"
#include "base/util/AppLog.h"
#include "base/util/Scheduler.h"
#include "device/ble/BluetoothManager.h"
#include "device/ble/BluetoothService.h"
#include "device/firmware/OTAManagerTest.h"
#include "device/usb/UsbManager.h"
#include "ui/MainWindowAccess.h"
#include "ui/kit/WidgetFrame.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QVBoxLayout>

namespace
{

constexpr int kUsbStartDelayMs = 1000;
constexpr int kBluetoothMode = 2;
// The progress bar counts hundredths of a percent.
constexpr int kProgressSteps = 10000;
constexpr qsizetype kSha256Length = 32;

QString roundedButtonStyle(const char *background)
{
    return QStringLiteral("QPushButton { background-color: %1; color: white; border: none; border-radius: 10px;"
                          " padding: 6px 24px; }")
        .arg(QLatin1String(background));
}

} // namespace

AppUpdateWindowController::AppUpdateWindowController(const Collaborators &collaborators)
    : m_collaborators(collaborators)
    , m_window(std::make_unique<QWidget>(nullptr, Qt::Window))
{
    init_ui();
}

AppUpdateWindowController::~AppUpdateWindowController()
{
    if (m_collaborators.engine.delegate() == this)
        m_collaborators.engine.setDelegate(nullptr);
    m_download.cancel();
}

void AppUpdateWindowController::init_ui()
{
    m_window->setObjectName(QStringLiteral("AppUpdateWindowController"));
    m_window->setWindowTitle(QStringLiteral("固件升级"));
    m_window->setAttribute(Qt::WA_ShowWithoutActivating);
    m_window->resize(420, 260);

    auto *content = new QVBoxLayout(m_window.get());
    content->setContentsMargins(0, 0, 0, 0);
    bgView = new QWidget(m_window.get());
    bgView->setObjectName(QStringLiteral("bgView"));
    bgView->setAttribute(Qt::WA_StyledBackground);
    bgView->setStyleSheet(QStringLiteral("#bgView { background-color: white; }"));
    content->addWidget(bgView);

    auto *column = new QVBoxLayout(bgView);
    column->setContentsMargins(24, 20, 24, 20);
    titleLab = new QLabel(QStringLiteral("固件升级"), bgView);
    titleLab->setObjectName(QStringLiteral("titleLab"));
    QFont titleFont = titleLab->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.3);
    titleLab->setFont(titleFont);
    nowNumLab = new QLabel(bgView);
    nowNumLab->setObjectName(QStringLiteral("nowNumLab"));
    currentNumLab = new QLabel(bgView);
    currentNumLab->setObjectName(QStringLiteral("currentNumLab"));
    progressV = new QProgressBar(bgView);
    progressV->setObjectName(QStringLiteral("progressV"));
    progressV->setRange(0, kProgressSteps);
    progressV->setTextVisible(false);
    progressLab = new QLabel(bgView);
    progressLab->setObjectName(QStringLiteral("progressLab"));

    auto *versions = new QVBoxLayout;
    versions->addWidget(new QLabel(QStringLiteral("最新版本"), bgView));
    versions->addWidget(nowNumLab);
    versions->addWidget(new QLabel(QStringLiteral("当前版本"), bgView));
    versions->addWidget(currentNumLab);

    cancelBtn = new QPushButton(QStringLiteral("取消"), bgView);
    cancelBtn->setObjectName(QStringLiteral("cancelBtn"));
    cancelBtn->setStyleSheet(roundedButtonStyle("#9e9e9e"));
    sureBtn = new QPushButton(QStringLiteral("升级"), bgView);
    sureBtn->setObjectName(QStringLiteral("sureBtn"));
    sureBtn->setStyleSheet(roundedButtonStyle("#ff8c00"));
    QObject::connect(cancelBtn, &QPushButton::clicked, &m_context, [this] { cancelAction(); });
    QObject::connect(sureBtn, &QPushButton::clicked, &m_context, [this] { updateAction(); });
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancelBtn);
    buttons->addWidget(sureBtn);

    column->addWidget(titleLab);
    column->addLayout(versions);
    column->addWidget(progressV);
    column->addWidget(progressLab);
    column->addStretch();
    column->addLayout(buttons);
}

void AppUpdateWindowController::showWindow()
{
    windowDidLoad();
    m_window->show();
}

void AppUpdateWindowController::windowDidLoad()
{
    const QWidget *home = m_collaborators.mainWindow.mainWindow();
    if (!home)
        return;
    Frame frame = windowFrame(*m_window);
    frame.setCenter(windowFrame(*home).center());
    setWindowFrame(*m_window, frame);
}

void AppUpdateWindowController::refreshDatas(const QVariantMap &offer)
{
    m_url = offer.value(QStringLiteral("url")).toString();
    nowNumLab->setText(offer.value(QStringLiteral("version")).toString());
    currentNumLab->setText(m_collaborators.session.mouseInfoItem()->softwareVersion);
    m_sha256 = QByteArray::fromHex(offer.value(QStringLiteral("sha256")).toString().toLatin1());
    saveFile();
}

void AppUpdateWindowController::saveFile()
{
    dropStaging();
    m_filePath.clear();
    const QUrl address(m_url);
    const QString name = DownloadFileName::safeBaseName(address.fileName());
    const QString path = name.isEmpty() ? QString() : m_collaborators.files.getAFilePathBasedOnAFileName(name);
    if (path.isEmpty()) {
        AppLog(
            "固件地址没有可用的文件名: %s", qUtf8Printable(address.toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo)));
        return;
    }
    if (!m_sha256.isEmpty() && m_sha256.size() != kSha256Length) {
        AppLog("固件摘要无效, 不下载");
        return;
    }
    AppLog("%s", qUtf8Printable(path));
    m_filePath = path;

    if (QFileInfo::exists(path)) {
        if (readCheckedImage()) {
            AppLog("document 中已存在此bin文件，无需下载");
            return;
        }
        QFile::remove(path);
    }
    AppLog("document 中不存在此bin文件，执行bin下载");
    // The download lands beside the image and replaces it only once it is whole and checked.
    m_staging = std::make_unique<QTemporaryDir>(QFileInfo(path).absolutePath() + QStringLiteral("/.download-XXXXXX"));
    if (!m_staging->isValid()) {
        AppLog("固件下载失败: %s", qUtf8Printable(m_staging->errorString()));
        m_staging.reset();
        return;
    }
    const quint64 number = ++m_downloadNumber;
    const QPointer<QObject> alive(&m_context);
    m_download = HttpClient(HttpClient::Configuration {}, m_collaborators.settings)
                     .download(
                         address, m_staging->path(),
                         [this, alive, number](const QString &downloaded) {
                             if (alive && number == m_downloadNumber)
                                 downloadFinished(downloaded);
                         },
                         [this, alive, number](const HttpError &error) {
                             if (!alive || number != m_downloadNumber)
                                 return;
                             AppLog("固件下载失败: %s", qUtf8Printable(error.description));
                             downloadFinished(std::nullopt);
                         });
}

void AppUpdateWindowController::downloadFinished(const std::optional<QString> &downloaded)
{
    if (downloaded) {
        QFile::remove(m_filePath);
        if (!QFile::rename(*downloaded, m_filePath))
            AppLog("固件保存失败: %s", qUtf8Printable(m_filePath));
        else if (!readCheckedImage())
            QFile::remove(m_filePath);
    }
    dropStaging();
}

void AppUpdateWindowController::dropStaging()
{
    ++m_downloadNumber;
    m_download.cancel();
    m_download = {};
    m_staging.reset();
}

std::optional<QByteArray> AppUpdateWindowController::readCheckedImage() const
{
    QFile file(m_filePath);
    if (m_filePath.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        AppLog("固件文件不存在: %s", qUtf8Printable(m_filePath));
        return std::nullopt;
    }
    const QByteArray image = file.readAll();
    if (const auto refused = m_collaborators.engine.imageRefusal(image, m_sha256)) {
        AppLog("固件被拒绝: %s", qUtf8Printable(refused->localizedDescription));
        return std::nullopt;
    }
    return image;
}

void AppUpdateWindowController::updateAction()
{
    if (m_filePath.isEmpty())
        return;
    if (isDownloading()) {
        AppLog("固件尚未下载完成, 不升级");
        return;
    }
    const std::optional<QByteArray> image = readCheckedImage();
    if (!image)
        return;
    if (m_collaborators.session.mouseInfoItem()->deviceConnectionMode != kBluetoothMode) {
        m_collaborators.usb.otaStartsOpen();
        Scheduler::shared().after(kUsbStartDelayMs, &m_context, [this] { usbOtaUpdata(); });
        return;
    }
    BluetoothService &bluetooth = m_collaborators.bluetooth;
    if (!bluetooth.discoveredPeripheral() || !bluetooth.OTAWriteCharacteristic()
        || !bluetooth.OTAReadCharacteristic()) {
        AppLog("鼠标没有固件升级特征, 不升级");
        return;
    }
    OTAManagerTest &engine = m_collaborators.engine;
    bluetooth.TestMethodWithState(true);
    engine.setDelegate(this);
    engine.setBinData(*image);
    engine.setBinSha256(m_sha256);
    engine.startUpdateOTA(
        *bluetooth.discoveredPeripheral(), *bluetooth.OTAWriteCharacteristic(), *bluetooth.OTAReadCharacteristic());
    m_collaborators.bluetoothManager.bleOtaUpdateCallBack(
        [&engine](const QString &, const QByteArray &bytes) { engine._handleCharacteristicResponseData(bytes); });
}

void AppUpdateWindowController::usbOtaUpdata()
{
    const std::optional<QByteArray> image = readCheckedImage();
    if (!image)
        return;
    OTAManagerTest &engine = m_collaborators.engine;
    engine.setDelegate(this);
    engine.setBinData(*image);
    engine.setBinSha256(m_sha256);
    engine.startUpdateOTA(OTAManagerTest::Usb);
    m_collaborators.usb.hidOtaUpdateBlock(
        [&engine](const QByteArray &report) { engine._handleCharacteristicResponseData(report); });
}

void AppUpdateWindowController::cancelAction()
{
    m_window->hide();
}

void AppUpdateWindowController::onOTAUpdateStart(OTAManagerTest &)
{
    AppLog("RVOTA准备开始升级");
}

void AppUpdateWindowController::onOTAUpdateStatusDidChange(OTAManagerTest &, float progress)
{
    progressV->setValue(qRound(progress * kProgressSteps / 100));
    progressLab->setText(QString::asprintf("%.2f%%", double(progress)));
}

void AppUpdateWindowController::onOTAUpdateStatusCompletion(OTAManagerTest &)
{
    AppLog("RVOTA升级完成");
    progressLab->setText(QStringLiteral("升级完成"));
    endFirmwareMode();
}

void AppUpdateWindowController::onOTAUpdateStatusFailure(OTAManagerTest &, const OTAUpdateError &error)
{
    endFirmwareMode();
    AppLog("OTA升级出错 ： %s", qUtf8Printable(error.localizedDescription));
}

void AppUpdateWindowController::endFirmwareMode()
{
    m_collaborators.usb.hidOtaUpdateBlock({});
    m_collaborators.bluetoothManager.bleOtaUpdateCallBack({});
    m_collaborators.bluetooth.TestMethodWithState(false);
}
