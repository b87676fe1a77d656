/*
 * Answers the front application's name with whatever text the test set.
 */
#pragma once

#include "platform/ActiveApplication.h"

namespace platform
{

class FakeActiveApplication : public ActiveApplication
{
public:
    QString frontApplicationName() override { return name; }

    QString name;
};

} // namespace platform
