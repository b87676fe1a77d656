#include "device/protocol/ConnectionDataManager.h"
#include "device/usb/UsbManager.h"

// The shared parser and the running application's components around it. Kept apart from
// the parser itself, which its sanitizer and fuzzing builds compile without the links.
ConnectionDataManager &ConnectionDataManager::sharedConnectionDataManager()
{
    static ConnectionDataManager shared(Collaborators {
        .usbLink = &UsbManager::sharedUsbManager(),
    });
    return shared;
}
