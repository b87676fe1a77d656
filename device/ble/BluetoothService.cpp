/*
 * Follows the mouse through the central's callbacks. After start(), a power-on event begins a
 * pause and then the poll, whose connect requests lead to service discovery and on to the
 * characteristics; a listed writable one stops the poll and settles which mouse sendData() writes
 * to. Incoming values leave through the BluetoothManager. When the mouse disconnects, its record
 * is cleared, unless the session says the link is USB, and the poll starts again. Both
 * m_discoveredPeripheral and m_writeCharacteristic must be set before a command frame can leave.
 */
#include "device/ble/BluetoothService.h"
#include "base/util/SharedInstance.h"

#include "base/util/AppLog.h"
#include "base/util/NotificationCenter.h"
#include "base/util/NotificationNames.h"
#include "device/config/DeviceConfigManger.h"
#include "device/protocol/SendDataManage.h"
#include "platform/BleUuid.h"
#include "platform/PlatformServices.h"

using platform::BleCharacteristic;
namespace BleProperty = platform::BleProperty;

namespace
{

constexpr int kPowerOnPauseMs = 1000;
constexpr int kPollIntervalMs = 1000;
constexpr int kInformationRequestDelayMs = 500;
// The poll adds a record every second while it waits; one per peripheral, and few.
constexpr qsizetype kDeviceListLimit = 16;
constexpr qint64 kUsbConnectionMode = 1;

// These three are compared as exact text, case included, so they must be spelled as the central
// reports UUIDs.
const QString kOldLayoutService = QStringLiteral("FFF0");
const QString kOtaWriteCharacteristic = QStringLiteral("02F00000-0000-0000-0000-00000000FF01");
const QString kOtaReadCharacteristic = QStringLiteral("02F00000-0000-0000-0000-00000000FF02");

// The mouse's services and characteristics are those of the UUID list.
bool isListed(const QString &uuid)
{
    // Only the argument is lower-cased, so an entry of the list has to be in lower case to match.
    return DeviceConfigManger::uuidList().contains(uuid.toLower());
}

// Brings the list into the platform's UUID spelling for the query; entries that become the same
// text are asked for once.
QStringList mouseServiceUuids()
{
    QStringList uuids;
    for (const QString &uuid : DeviceConfigManger::uuidList()) {
        const QString canonical = platform::bleUuidText(uuid);
        if (!uuids.contains(canonical))
            uuids << canonical;
    }
    return uuids;
}

} // namespace

BluetoothService &BluetoothService::sharedManager()
{
    return SharedInstance<BluetoothService>::get();
}

BluetoothService::BluetoothService(platform::BleCentral &central, BluetoothManager &manager, RVUserInfoData &session)
    : m_central(central)
    , m_manager(manager)
    , m_session(session)
{
}

void BluetoothService::start()
{
    m_central.setDelegate(this);
}

BluetoothService::~BluetoothService()
{
    // The central is only referred to and outlives this object, so it must not keep a pointer to
    // it.
    m_central.setDelegate(nullptr);
}

void BluetoothService::centralManagerDidUpdateState(platform::BleState state)
{
    switch (state) {
    case platform::BleState::Unknown:
        AppLog("无法获取设备的蓝牙状态");
        return;
    case platform::BleState::Resetting:
        AppLog("蓝牙重置");
        return;
    case platform::BleState::Unsupported:
        AppLog("该设备不支持蓝牙");
        return;
    case platform::BleState::Unauthorized:
        AppLog("未授权蓝牙权限");
        return;
    case platform::BleState::PoweredOff:
        // Both timers have to go: a pause left running would start the poll with the adapter off.
        cancelPowerOnPause();
        stopWaitingForConnectMouse();
        AppLog("蓝牙已关闭");
        return;
    case platform::BleState::PoweredOn:
        powerOn();
        return;
    }
    // Each case above returns, so only a value outside them gets here.
    AppLog("未知的蓝牙错误");
}

void BluetoothService::powerOn()
{
    // The adapter needs a moment after it powers on; wait for it without blocking.
    cancelPowerOnPause();
    // A repeated power-on event starts the pause anew: with events at 0 and 400 ms, the poll is
    // started once, at 1400 ms.
    m_powerOnPause = Scheduler::shared().after(kPowerOnPauseMs, &m_timerContext, [this] {
        // The pause has run out, so its token is dropped before anything could try to cancel it.
        m_powerOnPause.reset();
        waitingForConnectMouse();
        AppLog("蓝牙已开启");
    });
}

void BluetoothService::cancelPowerOnPause()
{
    if (m_powerOnPause)
        Scheduler::shared().cancel(*m_powerOnPause);
    m_powerOnPause.reset();
}

void BluetoothService::waitingForConnectMouse()
{
    AppLog("开始扫描");
    // At most one poll runs, so callers may ask for it again at any time; a second timer would
    // overwrite the token of the first, which could then not be cancelled.
    if (m_waitForConnectTimer)
        return;
    m_waitForConnectTimer
        = Scheduler::shared().every(kPollIntervalMs, &m_timerContext, [this] { retrievePeripheralWithUUIDString(); });
}

void BluetoothService::stopWaitingForConnectMouse()
{
    if (m_waitForConnectTimer)
        Scheduler::shared().cancel(*m_waitForConnectTimer);
    m_waitForConnectTimer.reset();
}

void BluetoothService::retrievePeripheralWithUUIDString()
{
    // The set holds the result of the latest poll only, so a peripheral that the system no longer
    // reports drops out. Those still there are asked to connect again on each pass until a mouse
    // is ready.
    m_pendingConnections.clear();
    const QList<platform::BlePeripheral> peripherals = m_central.retrieveConnectedPeripherals(mouseServiceUuids());
    for (const platform::BlePeripheral &peripheral : peripherals) {
        m_pendingConnections.insert(peripheral.identifier);
        rememberDevice(peripheral);
        AppLog("正在连接:%s,(%s)", qUtf8Printable(peripheral.name),
            qUtf8Printable(peripheral.serviceUuids.join(QStringLiteral(", "))));
        m_central.connectPeripheral(peripheral.identifier);
    }
}

void BluetoothService::rememberDevice(const platform::BlePeripheral &peripheral)
{
    // Removing the old record first keeps one per identifier and moves a peripheral seen again to
    // the end.
    m_deviceList.removeIf(
        [&peripheral](const BlueDeviceModel &device) { return device.identifier == peripheral.identifier; });
    m_deviceList.append({ peripheral, peripheral.name, peripheral.identifier });
    // The front of the list is the one seen longest ago: a 17th peripheral pushes that one out.
    if (m_deviceList.size() > kDeviceListLimit)
        m_deviceList.removeFirst();
}

void BluetoothService::didConnectPeripheral(const QString &peripheral)
{
    AppLog("---%s", qUtf8Printable(peripheral));
    m_central.discoverServices(peripheral);
}

void BluetoothService::didFailToConnectPeripheral(const QString &peripheral, const QString &error)
{
    AppLog("Failed to connect to %s. (%s)", qUtf8Printable(peripheral), qUtf8Printable(error));
}

void BluetoothService::didDiscoverServices(
    const QString &peripheral, const QList<platform::BleService> &services, const QString &error)
{
    if (!error.isEmpty()) {
        AppLog("Error %s\n", qUtf8Printable(error));
        return;
    }
    QStringList uuids;
    for (const platform::BleService &service : services) {
        uuids << service.uuid;
        if (isListed(service.uuid)) {
            // The short text is set into the long form: a listed FFF0 would give
            // 0000fff0-0000-1000-8000-00805f9b34fb. A later listed service overwrites an earlier
            // one.
            m_uuid = QStringLiteral("0000%1-0000-1000-8000-00805f9b34fb").arg(service.uuid.toLower());
            AppLog("当前设备的uuid == %s", qUtf8Printable(m_uuid));
        }
    }
    // Stored for every peripheral, since the mouse is not chosen until its characteristics are
    // known; serviceUuids() picks the right entry then.
    m_peripheralServices.insert(peripheral, uuids);
    // An empty service list counts as the new layout too.
    m_isNewAgreement = !uuids.contains(kOldLayoutService);
    // Asked after the walk, so the layout is settled before the first value arrives.
    for (const platform::BleService &service : services)
        m_central.discoverCharacteristics(peripheral, service);
}

void BluetoothService::didDiscoverCharacteristicsForService(const QString &peripheral, const platform::BleService &,
    const QList<BleCharacteristic> &characteristics, const QString &error)
{
    if (!error.isEmpty()) {
        AppLog("didDiscoverCharacteristicsForService error : %s", qUtf8Printable(error));
        return;
    }
    for (const BleCharacteristic &characteristic : characteristics) {
        // The two firmware characteristics are kept whether or not the UUID list names them, so
        // this comes before the check that skips unlisted ones.
        if (characteristic.uuid == kOtaWriteCharacteristic)
            m_OTAWriteCharacteristic = characteristic;
        if (characteristic.uuid == kOtaReadCharacteristic) {
            m_OTAReadCharacteristic = characteristic;
            m_central.setNotifyValue(true, peripheral, characteristic);
        }
        if (!isListed(characteristic.uuid))
            continue;
        if (characteristic.has(BleProperty::Notify)) {
            AppLog("---订阅,UUID--%s", qUtf8Printable(characteristic.uuid));
            m_central.setNotifyValue(true, peripheral, characteristic);
        }
        // Only write-without-response qualifies a characteristic here. When several do, the last
        // one found takes the frames.
        if (characteristic.has(BleProperty::WriteWithoutResponse)) {
            AppLog("---读写,UUID--%s", qUtf8Printable(characteristic.uuid));
            m_writeCharacteristic = characteristic;
            // During an update the mouse already chosen stays as it is, and no command frames are
            // scheduled in between.
            if (!m_isOTAWorking) {
                m_discoveredPeripheral = peripheral;
                peripheralHasbeenConnected();
            }
        }
    }
}

void BluetoothService::peripheralHasbeenConnected()
{
    AppLog("外设已经完成连接");
    stopWaitingForConnectMouse();
    m_connected = true;
    // The two requests go through sendData(), which drops them if no mouse is held any more when
    // the delay ends.
    Scheduler::shared().after(kInformationRequestDelayMs, &m_timerContext, [this] {
        sendData(SendDataManage::getDeviceCode());
        sendData(SendDataManage::sendGetBleInfo());
    });
}

void BluetoothService::didUpdateNotificationStateForCharacteristic(
    const QString &peripheral, const BleCharacteristic &characteristic, const QString &)
{
    // The value read comes back through didUpdateValueForCharacteristic, on the same road as a
    // notification.
    m_central.readValue(peripheral, characteristic);
}

void BluetoothService::didUpdateValueForCharacteristic(
    const QString &, const BleCharacteristic &characteristic, const QByteArray &value, const QString &error)
{
    if (!error.isEmpty()) {
        AppLog("错误信息❌--%s", qUtf8Printable(error));
        return;
    }
    // In firmware mode the update takes every value as the loader's answer: a key report or
    // the read-back of another characteristic would move it on without the device.
    if (m_isOTAWorking && m_OTAReadCharacteristic && characteristic.uuid != m_OTAReadCharacteristic->uuid)
        return;
    // Also reached in firmware mode while the firmware read characteristic is not yet known, since
    // the filter above has nothing to compare with.
    m_manager.receivedMessage(value);
}

void BluetoothService::didWriteValueForCharacteristic(const QString &, const BleCharacteristic &, const QString &error)
{
    if (!error.isEmpty())
        AppLog("写特征值的错误信息❌--%s", qUtf8Printable(error));
}

void BluetoothService::sendData(const QByteArray &frame)
{
    if (m_discoveredPeripheral && m_writeCharacteristic)
        sendData(frame, *m_discoveredPeripheral, *m_writeCharacteristic);
}

// Write is tested first, so a characteristic with both properties is written with response and a
// failure can come back to didWriteValueForCharacteristic. With neither property nothing is sent.
void BluetoothService::sendData(
    const QByteArray &frame, const QString &peripheral, const BleCharacteristic &characteristic)
{
    if (characteristic.has(BleProperty::Write))
        m_central.writeValue(frame, peripheral, characteristic, platform::BleWriteType::WithResponse);
    else if (characteristic.has(BleProperty::WriteWithoutResponse))
        m_central.writeValue(frame, peripheral, characteristic, platform::BleWriteType::WithoutResponse);
}

void BluetoothService::didDisconnectPeripheral(const QString &peripheral, const QString &)
{
    // Done for any peripheral, before the check for the mouse. Without a mouse the check ends the
    // method, as an empty optional equals no string.
    m_peripheralServices.remove(peripheral);
    // The poll connects every peripheral that offers a mouse service; only the mouse's own
    // disconnect takes the mouse away.
    if (m_discoveredPeripheral != peripheral)
        return;
    m_central.cancelPeripheralConnection(peripheral);
    peripheralHasbeenDisconnected();
}

void BluetoothService::peripheralHasbeenDisconnected()
{
    AppLog("外设断开连接");
    // The same mouse may also be on USB; then the record is the USB link's.
    if (m_session.mouseInfoItem()->deviceConnectionMode != kUsbConnectionMode) {
        m_discoveredPeripheral.reset();
        m_connected = false;
        // The state is cleared before the notifications go out, so an observer that looks at the
        // session or at connected() finds the mouse gone.
        m_session.setMouseInfoItem(nullptr);
        NotificationCenter::defaultCenter().post(QString::fromLatin1(NotificationName::MouseLost));
        NotificationCenter::defaultCenter().post(QString::fromLatin1(NotificationName::RefreshView));
    }
    // Polls again in the USB case as well, so the mouse is found when it returns to Bluetooth.
    waitingForConnectMouse();
}

void BluetoothService::TestMethodWithState(bool state)
{
    // Set before the subscription changes, so values that follow from the change already meet the
    // right filter. Without a mouse or its firmware read characteristic, only the flag changes.
    m_isOTAWorking = state;
    if (m_discoveredPeripheral && m_OTAReadCharacteristic)
        m_central.setNotifyValue(state, *m_discoveredPeripheral, *m_OTAReadCharacteristic);
}

QStringList BluetoothService::serviceUuids() const
{
    // Empty without a mouse, and also when the mouse's entry has been removed by a disconnect.
    return m_discoveredPeripheral ? m_peripheralServices.value(*m_discoveredPeripheral) : QStringList();
}

QString BluetoothService::writeCharacteristicUuid() const
{
    return m_writeCharacteristic ? m_writeCharacteristic->uuid : QString();
}
