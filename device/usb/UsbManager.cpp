/*
 * Sorts the HID interfaces reported by the backend into the mouse and the firmware loader, and
 * keeps the properties of each in its own optional, whose path the senders write to. start()
 * registers the attach and removal callbacks; deviceMatched() then opens an interface with a
 * report callback of its own, leading to the report parser for the mouse and to m_otaBackBlock for
 * the loader. Until an interface has attached, its senders return without writing. Removing the
 * mouse clears the session record and the stored properties before the notifications go out.
 */
#include "device/usb/UsbManager.h"
#include "base/util/SharedInstance.h"

#include "base/session/RVUserInfoData.h"
#include "base/util/AppLog.h"
#include "base/util/NotificationCenter.h"
#include "base/util/NotificationNames.h"
#include "base/util/Scheduler.h"
#include "device/config/DeviceConfigManger.h"
#include "device/config/IdentificationNumbers.h"
#include "device/protocol/ConnectionDataManager.h"
#include "device/protocol/DeviceCommandFrame.h"
#include "device/protocol/ReportBytes.h"
#include "platform/PlatformServices.h"

#include <QJsonValue>

#include <algorithm>

using platform::HidDeviceProperties;

namespace
{

constexpr quint16 kVendorDefinedPages[] = { 0xFF01, 0xFF02, 0xFF03 };
constexpr quint16 kAlwaysKnownVendor = 0xABC8;
constexpr quint16 kAlwaysKnownProduct = 0xCA10;
constexpr quint16 kLoaderUsagePage = 0x0001;
constexpr quint16 kLoaderUsage = 0;
constexpr quint16 kLoaderVendor = 0x046A;
constexpr qsizetype kCommandReportLength = 8;
constexpr qsizetype kLoaderReportLength = 64;
constexpr qsizetype kReceiveBufferLength = 64;
constexpr char kUnnumberedReport = 0x00;
constexpr int kInformationRequestDelayMs = 1000;
constexpr qint64 kBluetoothMode = 2;
constexpr qsizetype kLongestProductName = 99;

bool isVendorDefinedPage(quint16 usagePage)
{
    return std::find(std::begin(kVendorDefinedPages), std::end(kVendorDefinedPages), usagePage)
        != std::end(kVendorDefinedPages);
}

// Gives exactly length bytes: a 4-byte frame padded to 64 gains 60 zeros, while a 10-byte frame
// padded to 8 loses its last two bytes.
QByteArray paddedTo(const QByteArray &bytes, qsizetype length)
{
    QByteArray padded = bytes.left(length);
    padded.append(QByteArray(length - padded.size(), '\0'));
    return padded;
}

QByteArray hex(QByteArrayView bytes)
{
    return ReportBytes::hexText(bytes).toUtf8();
}

QByteArray describe(const HidDeviceProperties &device)
{
    // Vendor, product and usage page are zero-filled to four digits, so 0x66 prints as 0066; the
    // usage is not filled.
    return QStringLiteral("%1 (vendor 0x%2, product 0x%3, usage page 0x%4, usage 0x%5, \"%6\" \"%7\")")
        .arg(device.path)
        .arg(device.vendorId, 4, 16, QLatin1Char('0'))
        .arg(device.productId, 4, 16, QLatin1Char('0'))
        .arg(device.usagePage, 4, 16, QLatin1Char('0'))
        .arg(device.usage, 0, 16)
        .arg(device.manufacturer, device.product)
        .toUtf8();
}

} // namespace

UsbManager &UsbManager::sharedUsbManager()
{
    return SharedInstance<UsbManager>::get();
}

UsbManager::UsbManager(const Collaborators &collaborators)
    : m_backend(collaborators.backend)
    , m_parser(collaborators.parser)
    , m_session(collaborators.session)
    , m_pidList(collaborators.pidList)
{
}

void UsbManager::start()
{
    if (m_started)
        return;
    // Set before monitoring begins, so a start() reached from one of the callbacks returns at
    // once.
    m_started = true;
    // Both callbacks hold a plain pointer to this object, so it must outlive the monitoring.
    m_backend.startMonitoring([this](const HidDeviceProperties &device) { deviceMatched(device); },
        [this](const HidDeviceProperties &device) { padLinkUSBRomveDevice(device); });
}

void UsbManager::deviceMatched(const HidDeviceProperties &device)
{
    // The loader's page 0x0001 is not among the vendor-defined pages, so an interface takes at
    // most one of the two branches.
    if (isVendorDefinedPage(device.usagePage))
        padLinkUSBConnectDevice(device);
    if (device.usagePage == kLoaderUsagePage && device.vendorId == kLoaderVendor && device.usage == kLoaderUsage)
        padLinkOTAConnectDevice(device);
}

void UsbManager::padLinkUSBConnectDevice(const HidDeviceProperties &device)
{
    // Tested before it is opened, so an interface of another device is never held open.
    if (!isCurrentDecive(device) || !m_backend.open(device.path, [this](const QByteArray &report) {
            padLinkUSBDataHandleWithDeviceRef(report);
        }))
        return;
    // Stored only after a successful open. When several interfaces of the mouse match, the last
    // one opened receives the command frames.
    m_deviceRef = device;
    AppLog("当前USB:%s", describe(device).constData());
    Scheduler::shared().after(kInformationRequestDelayMs, &m_delayContext, [this] { initDeviceInfo(); });
}

void UsbManager::padLinkOTAConnectDevice(const HidDeviceProperties &device)
{
    // Not checked against the list of known mice: deviceMatched() has already compared vendor,
    // usage page and usage.
    m_otaDeviceRef = device;
    m_backend.open(device.path, [this](const QByteArray &report) { padLinkOtaDataHandleWithDeviceRef(report); });
}

void UsbManager::padLinkUSBRomveDevice(const HidDeviceProperties &device)
{
    // Comes before the mouse test below, which returns early for a loader whose vendor and product
    // are not in the list.
    if (m_otaDeviceRef && m_otaDeviceRef->path == device.path)
        NotificationCenter::defaultCenter().post(QString::fromLatin1(NotificationName::OtaLoaderLost));
    // Compares vendor and product, not the path. In Bluetooth mode the session record belongs to
    // the other link, so unplugging must not empty it.
    if (!isCurrentDecive(device) || m_session.mouseInfoItem()->deviceConnectionMode == kBluetoothMode)
        return;
    AppLog("拔出USB:%s", describe(device).constData());
    // The record and the stored interface are cleared before posting, so a receiver of MouseLost
    // already finds no open device.
    m_session.setMouseInfoItem(nullptr);
    m_deviceRef.reset();
    NotificationCenter::defaultCenter().post(QString::fromLatin1(NotificationName::MouseLost));
    NotificationCenter::defaultCenter().post(QString::fromLatin1(NotificationName::RefreshView));
}

void UsbManager::padLinkUSBDataHandleWithDeviceRef(const QByteArray &report)
{
    // Cuts a long report to 64 bytes but does not pad a short one, so the parser must still check
    // the length.
    m_parser.beginProcessingTheConnectionData(report.left(kReceiveBufferLength), false);
}

void UsbManager::padLinkOtaDataHandleWithDeviceRef(const QByteArray &report)
{
    // Loader reports that arrive while no receiver is set are dropped.
    if (m_otaBackBlock)
        m_otaBackBlock(report.left(kReceiveBufferLength));
}

bool UsbManager::isCurrentDecive(const HidDeviceProperties &device) const
{
    return isKnownPair(device.vendorId, device.productId);
}

bool UsbManager::isKnownPair(quint16 vendorId, quint16 productId) const
{
    // This pair is accepted even when the list is empty.
    if (vendorId == kAlwaysKnownVendor && productId == kAlwaysKnownProduct)
        return true;
    // The list is held by reference, so entries added to it later count for the next check. Both
    // identifiers, stored as hexadecimal text, must match within the same entry.
    return std::any_of(m_pidList.begin(), m_pidList.end(), [vendorId, productId](const QJsonObject &entry) {
        return IdentificationNumbers::hexIdEquals(entry.value(QLatin1String("pid")).toString(), productId)
            && IdentificationNumbers::hexIdEquals(entry.value(QLatin1String("vid")).toString(), vendorId);
    });
}

void UsbManager::initDeviceInfo()
{
    // Runs one second after the interface was opened. If the mouse has been unplugged by then,
    // sendHidData() finds no stored interface and both requests are dropped.
    sendHidData(DeviceCommandFrame::getInfo());
    sendHidData(DeviceCommandFrame::getCode());
}

void UsbManager::sendHidData(const QByteArray &frame)
{
    if (!m_deviceRef)
        return;
    // The frame's first byte 0x0A is the report identifier 10.
    const QByteArray report = paddedTo(frame, kCommandReportLength);
    // A failure is only logged: the caller gets no result and the frame is not sent again.
    if (!m_backend.writeOutputReport(m_deviceRef->path, report))
        AppLog("发送数据失败： %s", hex(report).constData());
}

void UsbManager::otaStartsOpen()
{
    // The length is given because the second byte is zero; without it the text constructor would
    // stop there and keep only 0x0a.
    static const QByteArray openFrame("\x0a\x00\x01\x02", 4);
    if (!m_otaDeviceRef)
        return;
    // The 4 bytes grow to 64 here, and sendToLoader() puts the identifier in front, so 65 bytes
    // reach the backend.
    const QByteArray payload = paddedTo(openFrame, kLoaderReportLength);
    if (!sendToLoader(payload))
        AppLog("发送数据失败： %s", hex(payload).constData());
}

void UsbManager::otaUpdateWith(const QByteArray &frame)
{
    if (!m_otaDeviceRef)
        return;
    const QByteArray payload = paddedTo(frame, kLoaderReportLength);
    // The success line shows the frame and its length as the caller gave them, before padding or
    // cutting; the failure line shows just the first 8 bytes of the payload.
    if (sendToLoader(payload))
        AppLog("发送成功的数据： %s  leng = %lu", hex(frame).constData(), static_cast<unsigned long>(frame.size()));
    else
        AppLog("发送数据失败： %s", hex(QByteArrayView(payload).first(kCommandReportLength)).constData());
}

bool UsbManager::sendToLoader(const QByteArray &payload)
{
    // The loader has no numbered reports: a 0 identifier goes before the 64 bytes.
    return m_backend.writeOutputReport(m_otaDeviceRef->path, kUnnumberedReport + payload);
}

void UsbManager::hidOtaUpdateBlock(ReportCallback callback)
{
    // There is one receiver at a time: a new callback replaces the previous one.
    m_otaBackBlock = std::move(callback);
}

QString UsbManager::getManufacturerName() const
{
    return m_deviceRef ? m_deviceRef->product.left(kLongestProductName) : QString();
}

bool UsbManager::hasOpenDevice() const
{
    return m_deviceRef.has_value();
}

quint16 UsbManager::vendorId() const
{
    return m_deviceRef ? m_deviceRef->vendorId : 0;
}

quint16 UsbManager::productId() const
{
    return m_deviceRef ? m_deviceRef->productId : 0;
}

QString UsbManager::manufacturerString() const
{
    // Comes from the properties stored when the interface was opened, so the call does not touch
    // the device.
    return m_deviceRef ? m_deviceRef->manufacturer : QString();
}

QString UsbManager::productString() const
{
    return m_deviceRef ? m_deviceRef->product : QString();
}
