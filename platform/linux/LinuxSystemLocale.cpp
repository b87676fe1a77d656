/*
 * Builds an ordered list of language tags from the locale variables. preferredLanguages() collects
 * POSIX names through the injected m_environment, and languageTag() turns each into a tag or, for
 * unknown names, an empty string that is dropped.
 */
#include "platform/linux/LinuxSystemLocale.h"

#include <QLocale>

namespace platform
{

namespace
{

const QString FallbackLanguage = QStringLiteral("en");

// "language[_territory][.codeset][@modifier]" without codeset and modifier.
QString localeBase(const QString &posixLocale)
{
    return posixLocale.section(QLatin1Char('@'), 0, 0).section(QLatin1Char('.'), 0, 0).trimmed();
}

bool isPosixDefault(const QString &base)
{
    return base.isEmpty() || base == QLatin1String("C") || base == QLatin1String("POSIX");
}

} // namespace

LinuxSystemLocale::LinuxSystemLocale(Environment environment)
    : m_environment(std::move(environment))
{
}

QString LinuxSystemLocale::processEnvironment(const char *name)
{
    return qEnvironmentVariable(name);
}

QString LinuxSystemLocale::languageTag(const QString &posixLocale)
{
    const QString base = localeBase(posixLocale);
    if (isPosixDefault(base))
        return {};
    const QStringList parts = base.split(QLatin1Char('_'));
    const QLocale::Language language = QLocale::codeToLanguage(parts.first());
    if (language == QLocale::AnyLanguage || language == QLocale::C)
        return {};
    const QLocale::Territory territory
        = parts.size() > 1 ? QLocale::codeToTerritory(parts.at(1)) : QLocale::AnyTerritory;

    QString tag = QLocale::languageToCode(language);
    // Chinese alone gets a script, since its written form depends on the territory.
    if (language == QLocale::Chinese)
        tag += QLatin1Char('-') + QLocale::scriptToCode(QLocale(language, territory).script());
    if (territory != QLocale::AnyTerritory)
        tag += QLatin1Char('-') + QLocale::territoryToCode(territory);
    return tag;
}

QStringList LinuxSystemLocale::preferredLanguages() const
{
    QString messagesLocale;
    for (const char *name : { "LC_ALL", "LC_MESSAGES", "LANG" }) {
        messagesLocale = m_environment(name);
        // A variable set to an empty string counts as unset, and the search goes on.
        if (!messagesLocale.isEmpty())
            break;
    }

    QStringList candidates;
    // LANGUAGE "de:fr" with LANG "en_US.UTF-8" gives de, fr, en-US. With LC_ALL "C" the list is
    // ignored, "C" yields no tag, and the fallback "en" remains.
    if (!isPosixDefault(localeBase(messagesLocale)))
        candidates = m_environment("LANGUAGE").split(QLatin1Char(':'), Qt::SkipEmptyParts);
    candidates.append(messagesLocale);

    QStringList languages;
    for (const QString &candidate : std::as_const(candidates)) {
        const QString tag = languageTag(candidate);
        // "en_US.UTF-8" and "en_US" give the same tag; the first keeps its place.
        if (!tag.isEmpty() && !languages.contains(tag))
            languages.append(tag);
    }
    if (languages.isEmpty())
        languages.append(FallbackLanguage);
    return languages;
}

} // namespace platform
