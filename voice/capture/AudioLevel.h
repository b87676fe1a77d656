#pragma once

#include <QByteArrayView>

// The level of a chunk of signed 16-bit little-endian PCM: the integer part of
// 10·log10(sum of the squared samples / length in bytes). 0 for no data or silence; an odd
// last byte is no sample but counts in the length. Full scale gives 87.
int audioLevel(QByteArrayView pcm);
