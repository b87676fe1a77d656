#pragma once

#include "platform/KeySynth.h"

namespace platform
{

class FakeKeySynth : public KeySynth
{
public:
    bool isAvailable() override { return available; }
    bool post(const QList<KeyEvent> &events) override
    {
        if (!available)
            return false;
        posted << events;
        return true;
    }

    bool available = true;
    // Every event posted, one sequence after another.
    QList<KeyEvent> posted;
};

} // namespace platform
