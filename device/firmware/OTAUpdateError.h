#pragma once

#include <QString>

// Why a firmware update failed. The device's failure answer has the code 10011; the
// others are this application's.
namespace OtaErrorCode
{
inline constexpr int ResponseFailed = 10011;
inline constexpr int ResponseTimedOut = 10012;
inline constexpr int LinkLost = 10013;
inline constexpr int ImageWithoutMarker = 10014;
inline constexpr int ImageTooLarge = 10015;
inline constexpr int ImageDigestMismatch = 10016;
} // namespace OtaErrorCode

// The error an observer receives: the domain is the message, and the user information
// holds the message as the failure reason and "Code: <code>, <message>" as the description.
struct OTAUpdateError {
    QString domain;
    int code = 0;
    QString localizedFailureReason;
    QString localizedDescription;
};
