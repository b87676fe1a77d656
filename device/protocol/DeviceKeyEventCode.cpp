#include "device/protocol/DeviceKeyEventCode.h"

#include <algorithm>
#include <iterator>

namespace
{

struct Key {
    quint8 byte;
    DeviceKeyEventCode event;
};

using enum DeviceKeyEventCode::AudioEffect;

constexpr Key kKeys[] = {
    { 0x21, { 21, Start, nullptr } }, // voice key long press begins
    { 0x22, { 22, Stop, nullptr } }, // ... and ends
    { 0x23, { 23, Start, nullptr } }, // AI key long press
    { 0x24, { 24, Stop, nullptr } },
    { 0x25, { 25, Start, nullptr } }, // translate key long press
    { 0x26, { 26, Stop, nullptr } },
    { 0x27, { 27, Start, nullptr } }, // M key long press
    { 0x28, { 28, Stop, nullptr } },
    { 0x31, { 31, Start, "录音开......" } }, // voice key pressed, short-press mode
    { 0x32, { 32, Stop, "录音关......" } }, // ... released
    { 0x41, { 41, None, "搜索键单击·····" } }, // AI key click
    { 0x42, { 42, None, nullptr } }, // translate key click
    { 0x43, { 43, None, nullptr } }, // M key click
    { 0x51, { 51, Start, nullptr } },
    { 0x52, { 52, Start, nullptr } },
    { 0x54, { 54, None, nullptr } },
};

} // namespace

DeviceKeyEventCode DeviceKeyEventCode::fromByte(quint8 byte)
{
    const auto key = std::find_if(std::begin(kKeys), std::end(kKeys), [byte](const Key &k) { return k.byte == byte; });
    return key == std::end(kKeys) ? DeviceKeyEventCode {} : key->event;
}
