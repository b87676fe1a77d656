#include "device/protocol/ConnectionDataManager.h"

#include "app/session/RVUserInfoData.h"
#include "device/config/ConfiguredIdentificationSource.h"
#include "device/config/DeviceConfigManger.h"

// The parser of the running application, wired to the real neighbours that exist.
ConnectionDataManager &ConnectionDataManager::sharedConnectionDataManager()
{
    static ConfiguredIdentificationSource identifications(
        DeviceConfigManger::sharedDeviceConfigManger(), RVUserInfoData::sharedRVUserInfoData());
    static ConnectionDataManager shared(Collaborators { .identifications = &identifications });
    return shared;
}
