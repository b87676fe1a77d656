#pragma once

#include <QtGlobal>

// What the voice overlay shows a session as: its icon and prompt.
using SpeechOverlayMode = quint32;

namespace SpeechOverlay
{

constexpr SpeechOverlayMode VoiceTyping = 0; // and every function but 8 and 16
constexpr SpeechOverlayMode VoiceSearch = 1;
constexpr SpeechOverlayMode VoiceTranslation = 2;

} // namespace SpeechOverlay
