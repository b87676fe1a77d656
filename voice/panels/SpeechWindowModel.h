#pragma once

#include <QtGlobal>

// Who opened the speech panel: it chooses the panel's layout, text view and language lists.
using SpeechWindowModel = quint64;

namespace SpeechWindow
{

constexpr SpeechWindowModel VoiceTranslation = 0; // the translate layout only in dialog mode
constexpr SpeechWindowModel VoiceInput = 1; // every other voice function
constexpr SpeechWindowModel ScreenText = 2; // text found in a captured screen region
constexpr SpeechWindowModel SelectedText = 3; // text selected in another application

} // namespace SpeechWindow
