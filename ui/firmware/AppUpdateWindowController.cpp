/*
 * Shows a firmware offer and carries it from download to device. refreshDatas stores the offer,
 * and saveFile brings the image to m_filePath, reusing a file already there if the engine accepts
 * it. updateAction then starts the engine over USB or Bluetooth, and the engine's delegate calls
 * drive the progress bar. The image is read and checked anew at each step that uses it.
 * m_downloadNumber identifies the current download, so late callbacks of an earlier one are
 * ignored. Completion and failure both go through endFirmwareMode, which takes the response
 * callbacks away again.
 */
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
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QVBoxLayout>

namespace
{

// The pause between otaStartsOpen and the start of the engine over USB.
constexpr int kUsbStartDelayMs = 1000;
// The one deviceConnectionMode that updates over Bluetooth; every other value takes the USB path.
constexpr int kBluetoothMode = 2;
// The progress bar counts hundredths of a percent.
constexpr int kProgressSteps = 10000;
constexpr int kMinimumWidth = 420;

// Colours chosen for a contrast of at least 4.5:1 with their backgrounds.
const QString WindowStyle = QStringLiteral(R"(
#bgView { background-color: white; }
#bgView QLabel { color: #1C1C1E; }
#bgView QLabel#nowTitleLab, #bgView QLabel#currentTitleLab, #bgView QLabel#progressLab { color: #6E6E73; }
#versionBox { background-color: #F5F5F7; border: 1px solid #E5E5EA; border-radius: 12px; }
#progressV { background-color: #E5E5EA; border: none; border-radius: 4px; }
#progressV::chunk { background-color: #C25100; border-radius: 4px; }
QPushButton { border: 2px solid transparent; border-radius: 10px; padding: 6px 20px; min-width: 64px; }
QPushButton:focus { border-color: #1C1C1E; }
#sureBtn { background-color: #C25100; color: white; }
#sureBtn:hover { background-color: #AD4800; }
#sureBtn:pressed { background-color: #963F00; }
#cancelBtn { background-color: #E5E5EA; color: #1C1C1E; }
#cancelBtn:hover { background-color: #D8D8DD; }
#cancelBtn:pressed { background-color: #C7C7CC; }
)");

QLabel *namedLabel(const char *name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

// The digest an offer names: empty when it names none, none when its text is not exactly
// 64 hexadecimal digits (a lenient decoder would skip the others and leave no digest).
std::optional<QByteArray> offeredSha256(const QString &text)
{
    if (text.isEmpty())
        return QByteArray();
    static const QRegularExpression kSha256Text(QStringLiteral("^[0-9A-Fa-f]{64}$"));
    if (!kSha256Text.match(text).hasMatch())
        return std::nullopt;
    // Two digits make one byte, so a digest that gets here has 32 bytes.
    return QByteArray::fromHex(text.toLatin1());
}

QPushButton *namedButton(const char *name, QWidget *parent)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setCursor(Qt::PointingHandCursor);
    return button;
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
    // The engine is shared and may report to another delegate by now, so it is cleared only while
    // it still points here.
    if (m_collaborators.engine.delegate() == this)
        m_collaborators.engine.setDelegate(nullptr);
    m_download.cancel();
}

void AppUpdateWindowController::init_ui()
{
    m_window->setObjectName(QStringLiteral("AppUpdateWindowController"));
    m_window->setAttribute(Qt::WA_ShowWithoutActivating);
    m_window->setStyleSheet(WindowStyle);

    auto *content = new QVBoxLayout(m_window.get());
    content->setContentsMargins(0, 0, 0, 0);
    bgView = new QWidget(m_window.get());
    bgView->setObjectName(QStringLiteral("bgView"));
    bgView->setAttribute(Qt::WA_StyledBackground);
    content->addWidget(bgView);

    titleLab = namedLabel("titleLab", bgView);
    QFont titleFont = titleLab->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.3);
    titleLab->setFont(titleFont);

    auto *versionBox = new QWidget(bgView);
    versionBox->setObjectName(QStringLiteral("versionBox"));
    versionBox->setAttribute(Qt::WA_StyledBackground);
    auto *versions = new QGridLayout(versionBox);
    versions->setContentsMargins(16, 12, 16, 12);
    versions->setHorizontalSpacing(24);
    versions->setVerticalSpacing(8);
    nowTitleLab = namedLabel("nowTitleLab", versionBox);
    nowNumLab = namedLabel("nowNumLab", versionBox);
    currentTitleLab = namedLabel("currentTitleLab", versionBox);
    currentNumLab = namedLabel("currentNumLab", versionBox);
    versions->addWidget(nowTitleLab, 0, 0);
    versions->addWidget(nowNumLab, 0, 1, Qt::AlignRight);
    versions->addWidget(currentTitleLab, 1, 0);
    versions->addWidget(currentNumLab, 1, 1, Qt::AlignRight);

    // The progress keeps its place before an update starts, so the window does not jump.
    progressV = new QProgressBar(bgView);
    progressV->setObjectName(QStringLiteral("progressV"));
    progressV->setRange(0, kProgressSteps);
    progressV->setTextVisible(false);
    progressV->setFixedHeight(8);
    progressLab = namedLabel("progressLab", bgView);
    // The casts give both entries one type; the list could not be deduced from two different
    // pointer types.
    for (QWidget *progress : { static_cast<QWidget *>(progressV), static_cast<QWidget *>(progressLab) }) {
        QSizePolicy policy = progress->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        progress->setSizePolicy(policy);
        progress->hide();
    }

    cancelBtn = namedButton("cancelBtn", bgView);
    sureBtn = namedButton("sureBtn", bgView);
    // m_context is the receiver, so these lambdas, which hold this, are disconnected once it is
    // destroyed.
    QObject::connect(cancelBtn, &QPushButton::clicked, &m_context, [this] { cancelAction(); });
    QObject::connect(sureBtn, &QPushButton::clicked, &m_context, [this] { updateAction(); });
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addStretch();
    buttons->addWidget(cancelBtn);
    buttons->addWidget(sureBtn);

    auto *column = new QVBoxLayout(bgView);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(16);
    column->addWidget(titleLab);
    column->addWidget(versionBox);
    auto *progress = new QVBoxLayout;
    progress->setSpacing(8);
    progress->addWidget(progressV);
    progress->addWidget(progressLab);
    column->addLayout(progress);
    column->addStretch();
    column->addLayout(buttons);
    showTexts();
}

// Runs at construction and again before each showing, so that the texts follow a change of the
// interface language in between.
void AppUpdateWindowController::showTexts()
{
    const auto &localized = m_collaborators.localized;
    const QString title = localized(QStringLiteral("固件升级"));
    m_window->setWindowTitle(title);
    titleLab->setText(title);
    nowTitleLab->setText(localized(QStringLiteral("最新版本")));
    currentTitleLab->setText(localized(QStringLiteral("当前版本")));
    cancelBtn->setText(localized(QStringLiteral("取消")));
    sureBtn->setText(localized(QStringLiteral("升级")));
    // A finished update leaves its text in the label, so that text is translated again as well; a
    // percentage or an empty label is left alone.
    const QString completed = localized(QStringLiteral("升级完成"));
    if (m_updateCompleted)
        progressLab->setText(completed);
    // Room for the tallest text the progress shows, so the window keeps its size during an update.
    progressLab->setMinimumHeight(progressLab->fontMetrics()
                                      .boundingRect(QRect(), Qt::TextSingleLine, completed + QStringLiteral(" 100.00%"))
                                      .height());
    // The height follows the hint and the width is at least 420: a hint of 380 by 300 gives 420 by
    // 300, while 500 by 300 stays as it is.
    m_window->resize(m_window->sizeHint().expandedTo(QSize(kMinimumWidth, 0)));
}

// The texts go first because they resize the window, and centring it needs the final size.
void AppUpdateWindowController::showWindow()
{
    showTexts();
    windowDidLoad();
    m_window->show();
}

void AppUpdateWindowController::windowDidLoad()
{
    // Without a main window there is nothing to centre on, and the window keeps its position.
    const QWidget *home = m_collaborators.mainWindow.mainWindow();
    if (!home)
        return;
    Frame frame = windowFrame(*m_window);
    frame.setCenter(windowFrame(*home).center());
    setWindowFrame(*m_window, frame);
}

// Missing keys read as empty text; for sha256 that means an empty digest, which does not stop the
// download. m_sha256 must be set before saveFile, which tests it and checks a file already on disk
// against it.
void AppUpdateWindowController::refreshDatas(const QVariantMap &offer)
{
    m_url = offer.value(QStringLiteral("url")).toString();
    nowNumLab->setText(offer.value(QStringLiteral("version")).toString());
    currentNumLab->setText(m_collaborators.session.mouseInfoItem()->softwareVersion);
    m_sha256 = offeredSha256(offer.value(QStringLiteral("sha256")).toString());
    saveFile();
}

void AppUpdateWindowController::saveFile()
{
    // The previous download is abandoned before m_filePath changes, because downloadFinished
    // writes to whatever path that member holds. The path then stays empty through the early
    // returns below, and updateAction does nothing while it is empty.
    dropStaging();
    m_filePath.clear();
    const QUrl address(m_url);
    const QString name = DownloadFileName::safeBaseName(address.fileName());
    const QString path = name.isEmpty() ? QString() : m_collaborators.files.getAFilePathBasedOnAFileName(name);
    if (path.isEmpty()) {
        // The query and the user info are left out because they can carry credentials.
        AppLog(
            "固件地址没有可用的文件名: %s", qUtf8Printable(address.toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo)));
        return;
    }
    // Only a malformed digest stops here; an offer without one holds an empty array and passes.
    if (!m_sha256) {
        AppLog("固件摘要无效, 不下载");
        return;
    }
    AppLog("%s", qUtf8Printable(path));
    m_filePath = path;

    // A file of the same name may come from another offer, so its presence is not enough: the
    // engine must accept it with the current digest. A refused file is removed and downloaded
    // again.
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
    // Both callbacks keep this number. If the counter stands at 5, dropStaging makes it 6 and this
    // download gets 7; a new offer moves it to 8, and a callback still holding 7 is ignored.
    const quint64 number = ++m_downloadNumber;
    // Tested ahead of m_downloadNumber in both callbacks: the number is a member, so it may be
    // read only while the controller exists.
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

// Without a value the download failed and only the staging is cleared. After a failure or a
// refusal m_filePath stays set with no file behind it, so a later updateAction stops in
// readCheckedImage.
void AppUpdateWindowController::downloadFinished(const std::optional<QString> &downloaded)
{
    if (downloaded) {
        // QFile::rename does not overwrite, so an existing file has to go first. The staging
        // directory lies inside the image's own directory, which keeps the rename on one file
        // system.
        QFile::remove(m_filePath);
        if (!QFile::rename(*downloaded, m_filePath))
            AppLog("固件保存失败: %s", qUtf8Printable(m_filePath));
        else if (!readCheckedImage())
            QFile::remove(m_filePath);
    }
    // Comes last, because the downloaded file lies in the staging directory until it is renamed.
    dropStaging();
}

void AppUpdateWindowController::dropStaging()
{
    // Advanced before the cancel, so that a callback set off by the cancel no longer matches.
    ++m_downloadNumber;
    m_download.cancel();
    m_download = {};
    // Destroying the QTemporaryDir deletes the directory with everything written so far, so the
    // transfer is cancelled first.
    m_staging.reset();
}

// Returns the very bytes the engine has checked. Callers should pass these on rather than read the
// file again, which could have changed since. An absent digest reaches the engine as an empty
// array.
std::optional<QByteArray> AppUpdateWindowController::readCheckedImage() const
{
    QFile file(m_filePath);
    if (m_filePath.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        AppLog("固件文件不存在: %s", qUtf8Printable(m_filePath));
        return std::nullopt;
    }
    const QByteArray image = file.readAll();
    if (const auto refused = m_collaborators.engine.imageRefusal(image, m_sha256.value_or(QByteArray()))) {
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
    // Over USB this reading only decides whether to start: usbOtaUpdata reads the file again after
    // the pause, during which a new offer may have replaced it.
    const std::optional<QByteArray> image = readCheckedImage();
    if (!image)
        return;
    if (m_collaborators.session.mouseInfoItem()->deviceConnectionMode != kBluetoothMode) {
        m_collaborators.usb.otaStartsOpen();
        Scheduler::shared().after(kUsbStartDelayMs, &m_context, [this] { usbOtaUpdata(); });
        return;
    }
    BluetoothService &bluetooth = m_collaborators.bluetooth;
    // All three are dereferenced below, and the test precedes TestMethodWithState(true) so that
    // the mode is not switched on for a run that never starts.
    if (!bluetooth.discoveredPeripheral() || !bluetooth.OTAWriteCharacteristic()
        || !bluetooth.OTAReadCharacteristic()) {
        AppLog("鼠标没有固件升级特征, 不升级");
        return;
    }
    OTAManagerTest &engine = m_collaborators.engine;
    bluetooth.TestMethodWithState(true);
    // The delegate, the image and its digest are in place before startUpdateOTA, so that the
    // engine's first report already finds its receiver.
    engine.setDelegate(this);
    engine.setBinData(*image);
    engine.setBinSha256(m_sha256.value_or(QByteArray()));
    engine.startUpdateOTA(
        *bluetooth.discoveredPeripheral(), *bluetooth.OTAWriteCharacteristic(), *bluetooth.OTAReadCharacteristic());
    // The closure holds the engine and not this controller; endFirmwareMode later passes an empty
    // function in its place.
    m_collaborators.bluetoothManager.bleOtaUpdateCallBack(
        [&engine](const QString &, const QByteArray &bytes) { engine._handleCharacteristicResponseData(bytes); });
}

// The second half of the USB path, run after the pause. It prepares the engine in the same order
// as the Bluetooth path, and the reports feed the same response handler.
void AppUpdateWindowController::usbOtaUpdata()
{
    const std::optional<QByteArray> image = readCheckedImage();
    if (!image)
        return;
    OTAManagerTest &engine = m_collaborators.engine;
    engine.setDelegate(this);
    engine.setBinData(*image);
    engine.setBinSha256(m_sha256.value_or(QByteArray()));
    engine.startUpdateOTA(OTAManagerTest::Usb);
    m_collaborators.usb.hidOtaUpdateBlock(
        [&engine](const QByteArray &report) { engine._handleCharacteristicResponseData(report); });
}

// Only hides the window: a running download or update goes on, and its progress is still written
// to the hidden widgets.
void AppUpdateWindowController::cancelAction()
{
    m_window->hide();
}

void AppUpdateWindowController::onOTAUpdateStart(OTAManagerTest &)
{
    AppLog("RVOTA准备开始升级");
    // Reset so that showTexts does not write the completion text over the percentage of a new run.
    m_updateCompleted = false;
    progressV->setValue(0);
    progressLab->clear();
    showProgress();
}

void AppUpdateWindowController::onOTAUpdateStatusDidChange(OTAManagerTest &, float progress)
{
    showProgress();
    // The progress is a percentage and the bar has 10000 steps: 37.5 gives 37.5 * 10000 / 100 =
    // 3750, and the label reads 37.50%.
    progressV->setValue(qRound(progress * kProgressSteps / 100));
    progressLab->setText(QString::asprintf("%.2f%%", double(progress)));
}

void AppUpdateWindowController::onOTAUpdateStatusCompletion(OTAManagerTest &)
{
    AppLog("RVOTA升级完成");
    m_updateCompleted = true;
    showProgress();
    progressLab->setText(m_collaborators.localized(QStringLiteral("升级完成")));
    endFirmwareMode();
}

// The bar and the label keep the last progress shown; the error itself goes to the log.
void AppUpdateWindowController::onOTAUpdateStatusFailure(OTAManagerTest &, const OTAUpdateError &error)
{
    endFirmwareMode();
    AppLog("OTA升级出错 ： %s", qUtf8Printable(error.localizedDescription));
}

void AppUpdateWindowController::showProgress()
{
    progressV->show();
    progressLab->show();
}

// Clears both connections without asking which one was used, so completion and failure can share
// it. The empty functions replace the closures that feed the engine, so that answers arriving
// after the run are not passed to it.
void AppUpdateWindowController::endFirmwareMode()
{
    m_collaborators.usb.hidOtaUpdateBlock({});
    m_collaborators.bluetoothManager.bleOtaUpdateCallBack({});
    m_collaborators.bluetooth.TestMethodWithState(false);
}
