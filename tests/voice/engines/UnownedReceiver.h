#pragma once

#include "voice/engines/AudioAsrSuperServiceDelegate.h"

#include <memory>

namespace voicetest
{

// A receiver that the test itself holds and that outlives the engine, handed to an engine
// that shares its receivers.
inline std::shared_ptr<AudioAsrSuperServiceDelegate> unownedReceiver(AudioAsrSuperServiceDelegate &receiver)
{
    return { std::shared_ptr<void>(), &receiver };
}

} // namespace voicetest
