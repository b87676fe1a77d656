/*
 * Reports a language list that a test may replace, with one default entry.
 */
#pragma once

#include "platform/SystemLocale.h"

namespace platform
{

class FakeSystemLocale : public SystemLocale
{
public:
    QStringList preferredLanguages() const override { return languages; }

    QStringList languages { QStringLiteral("zh-Hans-CN") };
};

} // namespace platform
