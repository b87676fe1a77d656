#include "device/protocol/ConnectionDataManager.h"

#include "device/ble/SharedBluetoothLinkQuery.h"

// The shared parser and the running application's components around it. Kept apart from
// the parser itself, which its sanitizer and fuzzing builds compile without the links.
ConnectionDataManager &ConnectionDataManager::sharedConnectionDataManager()
{
    static SharedBluetoothLinkQuery bleLink;
    static ConnectionDataManager shared(Collaborators { .bleLink = &bleLink });
    return shared;
}
