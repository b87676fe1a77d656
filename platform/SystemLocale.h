#pragma once

#include <QStringList>

namespace platform
{

// The languages the user chose for the desktop, most preferred first, as BCP-47 tags.
// Chinese tags always carry their script ("zh-Hans-CN", "zh-Hant-TW"), because the
// interface tells Simplified from Traditional Chinese by it. Never empty.
class SystemLocale
{
public:
    virtual ~SystemLocale() = default;
    virtual QStringList preferredLanguages() const = 0;
};

} // namespace platform
