/*
 * Sends each input report down the first path that fits it. Audio is decoded and handed to the
 * consumer together with a last-packet flag that key reports set and clear, so the order in which
 * reports arrive matters. Device information is built into a new mouse record that goes to the
 * session, then the model sink hears the model, then a notification goes out; the USB audio-input
 * check afterwards fills in the rest of that record. The link of the current report is kept in a
 * member that the later steps read.
 */
#include "device/protocol/ConnectionDataManager.h"

#include "base/session/RVUserInfoData.h"
#include "base/util/AppLog.h"
#include "base/util/NotificationCenter.h"
#include "base/util/NotificationNames.h"
#include "base/util/Scheduler.h"
#include "base/util/SharedInstance.h"
#include "device/config/IdentificationNumbers.h"
#include "device/protocol/DeviceKeyEventCode.h"
#include "device/protocol/ReportBytes.h"

#include <QStringList>

#include <algorithm>

using ReportBytes::byteAt;

namespace
{

// Six bytes guarantee that byte 5, the key byte, can be read.
constexpr qsizetype kShortestReport = 6;
constexpr qsizetype kKeyByte = 5;
constexpr qsizetype kShortestAudioReport = 32;
// The serial starts at byte 10 and takes 6 bytes, so 16 bytes cover every fixed offset read from a
// device-information report.
constexpr qsizetype kDeviceInfoLength = 16;
constexpr qsizetype kSerialOffset = 10;
constexpr qsizetype kSerialLength = 6;
constexpr qsizetype kCodeOffset = 4;
constexpr qsizetype kLongestCode = 7;
constexpr qsizetype kTessikReportLength = 8;
constexpr quint8 kTessikSerialMarker = 0x40; // '@' in byte 7
constexpr qint64 kTessikModel = 205;
constexpr int kTessikRefreshDelayMs = 1000;
constexpr quint8 kDownloadUrlSwitch = 0x04;

// The hex-text prefixes as bytes: audio reports arrive about 130 times a second, so
// classifying them builds no text.
constexpr QByteArrayView kEmptyPrefix("\x00\x00", 2);
constexpr QByteArrayView kDeviceCodePrefix("\x0a\xff", 2);
constexpr QByteArrayView kAudioPrefixes[] = {
    { "\x9c\x31", 2 },
    { "\x9c\x33", 2 },
    { "\x0a\x9c", 2 },
    { "\x0a\x01\x39", 3 },
    { "\xad\x00", 2 },
};

// This service over Bluetooth LE, or one of the manufacturer names below over USB, selects the
// model number spread over bytes 6 and 9.
const QString kNewLayoutService = QStringLiteral("0783fff1-8535-b5a0-7140-a304d2495cb8");
const QStringList kNewLayoutManufacturers = {
    QStringLiteral("Trevik.Ltd"),
    QStringLiteral("Pavex.AI"),
    QStringLiteral("Pavex.usbAudio"),
    QStringLiteral("Lumora Inc."),
    QStringLiteral("Pavex.QM.USB"),
    QStringLiteral("Corvane"),
};

// The length test comes first, so a short report never reaches the decoder on its prefix alone.
bool isAudioReport(const QByteArray &report)
{
    return report.size() >= kShortestAudioReport
        && std::any_of(std::begin(kAudioPrefixes), std::end(kAudioPrefixes),
            [&report](QByteArrayView prefix) { return report.startsWith(prefix); });
}

void post(const char *name)
{
    NotificationCenter::defaultCenter().post(QString::fromLatin1(name));
}

} // namespace

ConnectionDataManager::ConnectionDataManager(const Collaborators &collaborators)
    : m_usbLink(collaborators.usbLink)
    , m_bleLink(collaborators.bleLink)
    , m_keyEvents(collaborators.keyEvents)
    , m_audioDecoder(collaborators.audioDecoder)
    , m_dpiTable(collaborators.dpiTable)
    , m_identifications(collaborators.identifications)
    , m_session(collaborators.session)
{
}

ConnectionDataManager &ConnectionDataManager::sharedConnectionDataManager()
{
    return SharedInstance<ConnectionDataManager>::get();
}

void ConnectionDataManager::beginProcessingTheConnectionData(const QByteArray &report, bool isBlooth)
{
    // The pending buffer is emptied for every report, even one that is dropped just below, so it
    // holds the PCM of one report at most.
    m_noSendData.clear();
    // Set before any path is chosen: audio decoding, the model number, the connection mode and the
    // audio-input check all read it.
    m_isBooth = isBlooth;
    if (report.size() < kShortestReport || report.startsWith(kEmptyPrefix))
        return;

    if (report.startsWith(kDeviceCodePrefix)) {
        setDeviceCodeFrom(report);
        return;
    }
    // A report with an audio prefix but too short for audio is read by its byte 5 below.
    if (isAudioReport(report)) {
        setAudioDatas(report);
        return;
    }
    // The Tessik mouse's own reports: everything else it sends over USB.
    if (!isBlooth && isTessik()) {
        setTessikMouseInfo(report);
        return;
    }

    const quint8 keyByte = byteAt(report, kKeyByte);
    if (ReportBytes::hexDigitsAsDecimal(keyByte) != 0) {
        // Evaluated before the dispatch, so the last-packet flag already matches the key when its
        // handler runs. A byte that is not in the key table is still dispatched, as code 0.
        const qint64 code = getEventWith(keyByte);
        m_keyEvents.setIsBluetooth(isBlooth);
        m_keyEvents.pressEventHandle(code);
        return;
    }
    // The order matters: the audio-input check compares the model number of the session's record
    // and writes into that record, which a valid report has just replaced.
    setMouseInfo(report);
    setUsbAudioInputMode();
}

void ConnectionDataManager::setDeviceCodeFrom(const QByteArray &report)
{
    // From 16 bytes on, the code is the seven bytes 4 to 10; a shorter report gives everything
    // from byte 4. The caller has refused reports under six bytes, so the length is at least 2 and
    // never negative.
    const qsizetype length = report.size() < kDeviceInfoLength ? report.size() - kCodeOffset : kLongestCode;
    const QString code = ReportBytes::hexText(QByteArrayView(report).sliced(kCodeOffset, length));
    m_session.mouseInfoItem()->code = code;
    AppLog("code : %s", qUtf8Printable(code));
}

void ConnectionDataManager::setAudioDatas(const QByteArray &report)
{
    // An empty result ends here, so the consumer is not called for a report that decodes to
    // nothing, whatever the last-packet flag says.
    const QByteArray pcm = m_audioDecoder.decodeAudioReport(report, m_isBooth);
    if (pcm.isEmpty())
        return;
    // Without a consumer the PCM waits in the pending buffer, which the next report empties.
    if (m_pcmCallBack)
        m_pcmCallBack(pcm, m_theLastPcmPack);
    else
        m_noSendData.append(pcm);
}

void ConnectionDataManager::pcmAudioCallBack(PcmCallback callback)
{
    m_pcmCallBack = std::move(callback);
}

void ConnectionDataManager::setTessikMouseInfo(const QByteArray &report)
{
    if (report.size() < kTessikReportLength || byteAt(report, 7) != kTessikSerialMarker)
        return;
    // The bytes are written in reverse within each group: 11 22 33 44 55 40 in bytes 2 to 7 gives
    // "44332211-4055". The second group starts with 40 because the marker was checked above.
    const QString serial = QString::asprintf("%02X%02X%02X%02X-%02X%02X", byteAt(report, 5), byteAt(report, 4),
        byteAt(report, 3), byteAt(report, 2), byteAt(report, 7), byteAt(report, 6));
    // Unlike device information, this changes the session's present record in place and leaves its
    // other fields alone.
    const auto mouse = m_session.mouseInfoItem();
    mouse->sn = serial;
    AppLog(">>> SN ：%s", qUtf8Printable(serial));
    mouse->deviceNum = kTessikModel;
    if (m_modelSink)
        m_modelSink->mouseModelReported(kTessikModel);

    post(NotificationName::KeyboardEvent);
    // The context object is a member, so the delayed refresh is tied to the lifetime of the
    // parser.
    Scheduler::shared().after(kTessikRefreshDelayMs, &m_delayContext, [] { post(NotificationName::RefreshView); });
}

// Looks the byte up in the key table and applies the key's audio effect before returning its code:
// 0x22 gives code 22 and marks the audio that follows as last, until a Start key clears the flag.
qint64 ConnectionDataManager::getEventWith(quint8 keyByte)
{
    AppLog("按键指令：%02x", keyByte);
    const DeviceKeyEventCode key = DeviceKeyEventCode::fromByte(keyByte);
    switch (key.audioEffect) {
    case DeviceKeyEventCode::AudioEffect::Start:
        m_theLastPcmPack = false;
        break;
    case DeviceKeyEventCode::AudioEffect::Stop:
        m_theLastPcmPack = true;
        m_noSendData.clear();
        break;
    case DeviceKeyEventCode::AudioEffect::None:
        break;
    }
    if (key.logLine)
        AppLog("%s", key.logLine);
    return key.code;
}

void ConnectionDataManager::setMouseInfo(const QByteArray &report)
{
    AppLog("设备信息：%s", qUtf8Printable(ReportBytes::hexText(report)));
    if (report.size() < kDeviceInfoLength) {
        AppLog("Ignoring a device-info report of %lld bytes; it needs %lld", static_cast<long long>(report.size()),
            static_cast<long long>(kDeviceInfoLength));
        return;
    }
    // A serial of six zero bytes identifies no mouse. The report is dropped whole, so the session
    // keeps its record and nobody is notified.
    const QByteArrayView serialBytes = QByteArrayView(report).sliced(kSerialOffset, kSerialLength);
    if (std::all_of(serialBytes.begin(), serialBytes.end(), [](char byte) { return byte == 0; }))
        return;

    // Filled in before the session receives it, so no reader of the session meets a half-read
    // report.
    auto mouse = std::make_shared<RVMouseInfoItem>();
    const quint8 status = byteAt(report, 1);
    AppLog(">>> byte[01]设备：%s", ReportBytes::hexDigitsAsDecimal(status) != 0 ? "已连接" : "未连接");
    mouse->isOpenDownUrl = (status & kDownloadUrlSwitch) != 0;
    AppLog(">>> byte[01]长按是否下载：%s", mouse->isOpenDownUrl ? "可以下载" : "不可以");

    mouse->power = byteAt(report, 3);
    AppLog(">> byte[03]设备电量：%.2f %%", mouse->power);
    mouse->dpi = byteAt(report, 4);
    AppLog(">> byte[04]设备dpi：%ld", static_cast<long>(mouse->dpi));

    // Byte 7 is shared: its low half is the sensor type, and its high half belongs to the model
    // number in the older layout. 0x35 gives type 5.
    mouse->type = byteAt(report, 7) & 0x0F;
    AppLog(">> byte[07]设备光电ic：%d", static_cast<int>(mouse->type));
    // Runs before the record is installed and announced, so observers that ask for the level names
    // find those of this sensor type.
    m_dpiTable.setMouseDpiArrayWithType(mouse->type);

    const qint64 deviceNum = getDeviceNum(report);
    AppLog(">> byte[09]设备型号：%ld", static_cast<long>(deviceNum));
    mouse->deviceNum = deviceNum;

    const quint8 firmware = byteAt(report, 8);
    mouse->softwareVersion = QString::number(firmware);
    AppLog(">> byte[08]固件版本：%ld", static_cast<long>(firmware));

    mouse->sn = getSN(serialBytes);
    AppLog(">>> SN ：%s", qUtf8Printable(mouse->sn));
    mouse->deviceConnectionMode = m_isBooth ? 2 : 1;

    // Must be read before the new record replaces it: an empty serial here marks a first
    // connection, and the device code is carried over from it.
    const auto previous = m_session.mouseInfoItem();
    const bool isNewConnection = previous->sn.isEmpty();
    // The Bluetooth LE link asks for the code before the information; keep it while the
    // mouse is the same one.
    if (isNewConnection || previous->sn == mouse->sn)
        mouse->code = previous->code;
    m_session.setMouseInfoItem(mouse);
    // Before the notification: its observers read the new model's configuration.
    if (m_modelSink)
        m_modelSink->mouseModelReported(deviceNum);
    // The audio-input check needs the model's identifications from its first report on.
    if (isNewConnection)
        m_identifications.loadBuiltInConfigurationIfNone();
    // Only the first record after one without a serial asks for a full refresh; later reports
    // announce a power refresh.
    post(isNewConnection ? NotificationName::RefreshView : NotificationName::RefreshPower);
}

// In the newer layout byte 6 is the low part and byte 9 the high part: 0x05 and 0x01 give 5 + 256
// = 261. In the older one the high half of byte 9 keeps its place and the high half of byte 7
// fills the low one: 0x1A and 0x35 give 16 + 3 = 19.
qint64 ConnectionDataManager::getDeviceNum(const QByteArray &report) const
{
    if (isNewProtocol())
        return byteAt(report, 6) + 256 * byteAt(report, 9);
    return (byteAt(report, 9) & 0xF0) + (byteAt(report, 7) >> 4);
}

// Depends on the link of the latest report: Bluetooth LE is judged by the peripheral, USB by an
// exact, case-sensitive manufacturer name.
bool ConnectionDataManager::isNewProtocol() const
{
    if (m_isBooth) {
        const QStringList services = m_bleLink.serviceUuids();
        return m_bleLink.isNewAgreement() || std::any_of(services.begin(), services.end(), [](const QString &uuid) {
            return uuid.compare(kNewLayoutService, Qt::CaseInsensitive) == 0;
        });
    }
    return kNewLayoutManufacturers.contains(getManufacturer());
}

QString ConnectionDataManager::getSN(QByteArrayView serialBytes)
{
    QString text = ReportBytes::hexText(serialBytes);
    // Replaces two characters at position 2, the text of the second byte: 12 34 56 78 9a bc
    // becomes "tovu120056789abc". Serials that differ only in that byte therefore give the same
    // text.
    text.replace(2, 2, QStringLiteral("00"));
    return QStringLiteral("tovu") + text;
}

QString ConnectionDataManager::getManufacturer() const
{
    return m_usbLink.manufacturerString();
}

QString ConnectionDataManager::getProduct() const
{
    return m_usbLink.productString();
}

bool ConnectionDataManager::isTessik() const
{
    return m_usbLink.isTessik();
}

void ConnectionDataManager::setUsbAudioInputMode()
{
    // Leaves the record untouched without an open USB mouse, or when the latest report came over
    // Bluetooth LE.
    if (!m_usbLink.hasOpenDevice() || m_isBooth)
        return;
    const auto mouse = m_session.mouseInfoItem();
    mouse->vid = m_usbLink.vendorId();
    mouse->pid = m_usbLink.productId();
    // Reset on every run, so a 6 from an earlier configuration does not outlive its entry.
    mouse->devieType = 1;

    // The link's "manufacturer name" is the device's HID product string.
    const QString name = m_usbLink.productString();
    for (const IdentificationModel &entry : identifications()) {
        if (entry.pid.isEmpty() || entry.vid.isEmpty() || entry.model.isEmpty())
            continue;
        // All five conditions must hold in the same entry: product, vendor, model, the raw-data
        // flag and the name.
        if (IdentificationNumbers::hexIdEquals(entry.pid, mouse->pid)
            && IdentificationNumbers::hexIdEquals(entry.vid, mouse->vid)
            && IdentificationNumbers::modelNumber(entry.model) == mouse->deviceNum && entry.rawdata
            && entry.name == name) {
            mouse->devieType = 6;
            AppLog("mic rowdata");
        }
    }
}

// The two lists are not merged: a single cloud entry is enough to hide all the built-in ones.
QList<IdentificationModel> ConnectionDataManager::identifications() const
{
    const QList<IdentificationModel> cloud = m_identifications.cloudIdentifications();
    return cloud.isEmpty() ? m_identifications.builtInIdentifications() : cloud;
}
