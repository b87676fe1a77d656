#pragma once

#include <QString>
#include <QStringList>

namespace LanguageTag
{

// The tag and the shorter tags it falls back to, most specific first:
// "zh-Hans-CN" gives "zh-Hans-CN", "zh-Hans", "zh"; "en_US" gives "en_US", "en".
QStringList withFallbacks(const QString &tag);

} // namespace LanguageTag
