#include "device/protocol/ConnectionDataManager.h"

#include "app/session/RVUserInfoData.h"
#include "device/ble/SharedBluetoothLinkQuery.h"
#include "device/config/ConfiguredIdentificationSource.h"
#include "device/config/DeviceConfigManger.h"
#include "device/keys/PressEventManager.h"
#include "device/protocol/DeviceAudioReportDecoder.h"
#include "device/usb/UsbManager.h"

// The shared parser and the running application's components around it. Kept apart from
// the parser itself, which its sanitizer and fuzzing builds compile without the links.
ConnectionDataManager &ConnectionDataManager::sharedConnectionDataManager()
{
    static ConfiguredIdentificationSource identifications(
        DeviceConfigManger::sharedDeviceConfigManger(), RVUserInfoData::sharedRVUserInfoData());
    // The parser and the audio decoder ask the same links.
    UsbManager &usbLink = UsbManager::sharedUsbManager();
    static SharedBluetoothLinkQuery bleLink;
    static DeviceAudioReportDecoder audioDecoder(&usbLink, &bleLink);
    static ConnectionDataManager shared(Collaborators { .usbLink = &usbLink,
        .bleLink = &bleLink,
        .keyEvents = &PressEventManager::sharedPressEventManager(),
        .audioDecoder = &audioDecoder,
        .identifications = &identifications });
    return shared;
}
