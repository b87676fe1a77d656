#include "device/protocol/ConnectionDataManager.h"

#include "app/session/RVUserInfoData.h"
#include "device/config/ConfiguredIdentificationSource.h"
#include "device/config/DeviceConfigManger.h"
#include "device/protocol/BleLinkQuery.h"
#include "device/protocol/DeviceAudioReportDecoder.h"
#include "device/protocol/UsbLinkQuery.h"

// The parser of the running application, wired to the real neighbours that exist.
ConnectionDataManager &ConnectionDataManager::sharedConnectionDataManager()
{
    static ConfiguredIdentificationSource identifications(
        DeviceConfigManger::sharedDeviceConfigManger(), RVUserInfoData::sharedRVUserInfoData());
    // The links stand empty until they exist; the parser and the audio decoder ask the same ones.
    static NullUsbLinkQuery usbLink;
    static NullBleLinkQuery bleLink;
    static DeviceAudioReportDecoder audioDecoder(&usbLink, &bleLink);
    static ConnectionDataManager shared(Collaborators {
        .usbLink = &usbLink, .bleLink = &bleLink, .audioDecoder = &audioDecoder, .identifications = &identifications });
    return shared;
}
