#pragma once

#include "platform/SystemLocale.h"

#include <QString>

#include <functional>

namespace platform
{

// The preferred languages of the POSIX locale environment, as gettext reads them: the
// colon list of LANGUAGE (ignored under the "C" locale), then the messages locale of
// LC_ALL, LC_MESSAGES or LANG, whichever is set first. "en" when none names a language.
class LinuxSystemLocale : public SystemLocale
{
public:
    using Environment = std::function<QString(const char *name)>;

    explicit LinuxSystemLocale(Environment environment = processEnvironment);

    QStringList preferredLanguages() const override;

    // "zh_TW.UTF-8" gives "zh-Hant-TW", "en_US" gives "en-US", "zh" gives "zh-Hans";
    // empty for "C", "POSIX" and names of no known language.
    static QString languageTag(const QString &posixLocale);
    static QString processEnvironment(const char *name);

private:
    Environment m_environment;
};

} // namespace platform
