#pragma once

#include <QByteArrayView>

// The 32-bit check value that the firmware's reboot frame carries. The device compares it
// with its own, so the step is the device's, which is no standard CRC-32: the table of the
// reflected polynomial with a left shift, and an index from a signed division.
class YSKBinFileCheck
{
public:
    // Over the image from byte 256 on; 0 for an image of 256 bytes or fewer.
    static quint32 crc32ForBinFile(QByteArrayView image);
};
