#pragma once

// Names of the events that travel between the subsystems through NotificationCenter.
namespace NotificationName
{
inline constexpr const char *RefreshView = "RefreshViewNotification";
inline constexpr const char *RefreshPower = "RefreshPowerNotification";
inline constexpr const char *RefreshLanguage = "RefreshLanguageNotification";
inline constexpr const char *OpenApp = "OpenAppNotification";
inline constexpr const char *WordEnable = "WordEnableNotification";
inline constexpr const char *SendEmailClose = "SendEmailCloseNotification";
inline constexpr const char *CheckServerTimeInterval = "CheckServerTimeInterval";
inline constexpr const char *KeyboardEvent = "KeyboardEventNotification";
// The mouse record was emptied (USB unplug, Bluetooth LE disconnect): no release will follow.
inline constexpr const char *MouseLost = "MouseLostNotification";
// The USB firmware loader went away.
inline constexpr const char *OtaLoaderLost = "OtaLoaderLostNotification";
// Posted by a key action; nothing observes it.
inline constexpr const char *HadMKeyDpiChange = "HadMKeyDpiChangeNotification";
} // namespace NotificationName
