/*
 * Records each requested state in order and answers with the preset result, whichever was asked.
 */
#pragma once

#include "platform/LoginItem.h"

#include <vector>

namespace platform
{

class FakeLoginItem : public LoginItem
{
public:
    Result setEnabled(bool enabled) override
    {
        calls.push_back(enabled);
        return result;
    }

    Result result = Result::Done;
    std::vector<bool> calls;
};

} // namespace platform
