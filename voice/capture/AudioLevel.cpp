/*
 * Computes a logarithmic level from the samples' energy per byte.
 */
#include "voice/capture/AudioLevel.h"

#include <QtEndian>

#include <cmath>

int audioLevel(QByteArrayView pcm)
{
    if (pcm.isEmpty())
        return 0;
    qint64 sumOfSquares = 0;
    for (qsizetype offset = 0; offset + 1 < pcm.size(); offset += 2) {
        const qint64 sample = qFromLittleEndian<qint16>(pcm.data() + offset);
        sumOfSquares += sample * sample;
    }
    if (sumOfSquares == 0)
        return 0;
    const double quotient = static_cast<double>(sumOfSquares) / static_cast<double>(pcm.size());
    // Samples of 1000 give 1000000 / 2 = 500000, so 56.98 becomes 56; a lone 1 among 100
    // zeros-and-one samples gives -23.
    return static_cast<int>(std::trunc(10.0 * std::log10(quotient)));
}
