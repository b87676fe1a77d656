/*
 * Assembles the firmware engine with its USB and Bluetooth managers over fake links, ready to be a
 * base or member of a test. Members are built in the order they are declared, and later ones hold
 * on to earlier ones, so that order must be kept.
 */
#pragma once

#include "base/session/RVUserInfoData.h"
#include "base/storage/ServiceSettings.h"
#include "device/ble/BluetoothManager.h"
#include "device/ble/BluetoothService.h"
#include "device/firmware/OTAManagerTest.h"
#include "device/usb/UsbManager.h"
#include "platform/fake/FakeBleCentral.h"
#include "platform/fake/FakeHidBackend.h"
#include "tests/device/protocol/NullParserNeighbours.h"
#include "tests/ui/firmware/FirmwareWindowRig.h"

#include <QJsonObject>
#include <QList>

namespace testsupport
{

// The firmware engine over fake USB and Bluetooth links, after the window's rig (whose
// settings the engine reads).
struct FakeLinksFirmwareStack {
    FirmwareWindowRig rig;
    RVUserInfoData session;
    platform::FakeHidBackend hid;
    QList<QJsonObject> pidList;
    NullParserNeighbours nulls;
    // The parser and the USB manager refer to each other. The address of usb is taken here before
    // usb is constructed, so it may be stored but not used yet.
    ConnectionDataManager parser { nulls.around(session, &usb) };
    UsbManager usb { { .backend = hid, .parser = parser, .session = session, .pidList = pidList } };
    platform::FakeBleCentral central;
    BluetoothManager bluetoothManager { parser };
    BluetoothService bluetooth { central, bluetoothManager, session };
    OTAManagerTest engine { { .usb = usb, .ble = bluetooth, .settings = ServiceSettings::shared() } };
};

} // namespace testsupport
