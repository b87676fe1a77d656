#pragma once

#include <QtGlobal>

class ServiceSettings;

// The limits of HTTP requests, settings of the [http] group; a missing or non-positive
// value falls back to the default here. A time-out is a deadline for the whole request,
// from its start to the last byte of the reply.
namespace HttpLimits
{

inline constexpr int FallbackSharedTimeoutMs = 30000;
inline constexpr int FallbackRequestTimeoutMs = 60000;
inline constexpr int FallbackSessionTimeoutMs = 15000;
inline constexpr int FallbackTranslationTimeoutMs = 30000;
inline constexpr qint64 FallbackMaxReplyBytes = qint64(4) << 20;
inline constexpr qint64 FallbackReadBufferBytes = qint64(256) << 10;
inline constexpr int FallbackDownloadTimeoutMs = 300000;
inline constexpr qint64 FallbackMaxDownloadBytes = qint64(64) << 20;

// http/sharedTimeoutMs: the shared client (the host probes and the maker's API).
int sharedTimeoutMs(const ServiceSettings &settings);
// http/requestTimeoutMs: the request manager's own clients.
int requestTimeoutMs(const ServiceSettings &settings);
// http/sessionTimeoutMs: the request manager's session client.
int sessionTimeoutMs(const ServiceSettings &settings);
// http/translationTimeoutMs: the request manager's direct translation requests.
int translationTimeoutMs(const ServiceSettings &settings);
// http/maxReplyBytes: the largest reply body any client reads.
qint64 maxReplyBytes(const ServiceSettings &settings);
// http/readBufferBytes: how far any reply is read ahead of its consumer.
qint64 readBufferBytes(const ServiceSettings &settings);
// http/downloadTimeoutMs: a file download, from its start to its last byte.
int downloadTimeoutMs(const ServiceSettings &settings);
// http/maxDownloadBytes: the largest file a download saves.
qint64 maxDownloadBytes(const ServiceSettings &settings);

} // namespace HttpLimits
