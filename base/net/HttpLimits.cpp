/*
 * Reads each HTTP limit from the settings by its key and replaces unusable values with the
 * built-in default. Nothing is kept here, so every call asks the settings again.
 */
#include "base/net/HttpLimits.h"

#include "base/storage/ServiceSettings.h"

namespace HttpLimits
{

namespace
{

int positive(const ServiceSettings &settings, const QString &key, int fallback)
{
    const int value = settings.intValue(key, fallback);
    // Zero does not mean "no limit": 0 and -5 both give the fallback, while 1 is taken as it is.
    return value > 0 ? value : fallback;
}

} // namespace

int sharedTimeoutMs(const ServiceSettings &settings)
{
    return positive(settings, QStringLiteral("http/sharedTimeoutMs"), FallbackSharedTimeoutMs);
}

int requestTimeoutMs(const ServiceSettings &settings)
{
    return positive(settings, QStringLiteral("http/requestTimeoutMs"), FallbackRequestTimeoutMs);
}

int sessionTimeoutMs(const ServiceSettings &settings)
{
    return positive(settings, QStringLiteral("http/sessionTimeoutMs"), FallbackSessionTimeoutMs);
}

int translationTimeoutMs(const ServiceSettings &settings)
{
    return positive(settings, QStringLiteral("http/translationTimeoutMs"), FallbackTranslationTimeoutMs);
}

qint64 maxReplyBytes(const ServiceSettings &settings)
{
    // Settings are read as int, so a configured size stays below 2 GiB although the result is
    // qint64. The cast loses nothing: 4 << 20 is 4194304. A larger default would need a wider
    // read.
    return positive(settings, QStringLiteral("http/maxReplyBytes"), int(FallbackMaxReplyBytes));
}

qint64 readBufferBytes(const ServiceSettings &settings)
{
    return positive(settings, QStringLiteral("http/readBufferBytes"), int(FallbackReadBufferBytes));
}

int downloadTimeoutMs(const ServiceSettings &settings)
{
    return positive(settings, QStringLiteral("http/downloadTimeoutMs"), FallbackDownloadTimeoutMs);
}

qint64 maxDownloadBytes(const ServiceSettings &settings)
{
    return positive(settings, QStringLiteral("http/maxDownloadBytes"), int(FallbackMaxDownloadBytes));
}

} // namespace HttpLimits
