#pragma once

#include <QtGlobal>

// The action assigned to a key press. As a click, 7, 8 and 16 end a running voice session;
// as a long press they, and 23, start one whose final text is routed by the number.
using KeyFunctionNumber = qint32;

namespace KeyFunction
{

// No device default; as a click it opens the screen-region capture like 9.
constexpr KeyFunctionNumber Unassigned = -1;
constexpr KeyFunctionNumber VoiceTyping = 7;
constexpr KeyFunctionNumber VoiceTranslation = 8;
constexpr KeyFunctionNumber ScreenCapture = 9;
constexpr KeyFunctionNumber Return = 11;
constexpr KeyFunctionNumber Back = 12;
constexpr KeyFunctionNumber ShowDesktop = 14;
constexpr KeyFunctionNumber VoiceSearch = 16; // voice search and voice commands
constexpr KeyFunctionNumber SearchHomePage = 17;
constexpr KeyFunctionNumber SwitchApplication = 18;
constexpr KeyFunctionNumber OpenWebAddress = 19;
constexpr KeyFunctionNumber OpenMainWindow = 21;
constexpr KeyFunctionNumber VoiceTypingWithReturn = 23;
constexpr KeyFunctionNumber LockScreen = 24;
constexpr KeyFunctionNumber CloseMainWindow = 25;
constexpr KeyFunctionNumber Calculator = 27;
constexpr KeyFunctionNumber Terminal = 31;
constexpr KeyFunctionNumber OpenChosenFile = 33;

} // namespace KeyFunction
