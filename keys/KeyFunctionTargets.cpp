/*
 * Looks up what a key function should open, reading the service settings at each call instead of
 * keeping a copy.
 */
#include "keys/KeyFunctionTargets.h"

#include "base/storage/ServiceSettings.h"
#include "device/config/DefaultSearchEngine.h"

namespace KeyFunctionTargets
{

QString calculator()
{
    return ServiceSettings::shared().value(QStringLiteral("applications/calculator"));
}

QString terminal()
{
    return ServiceSettings::shared().value(QStringLiteral("applications/terminal"));
}

QString vexa()
{
    return ServiceSettings::shared().value(QStringLiteral("applications/vexa"));
}

QUrl defaultSearchEngineHomePage()
{
    // The host must come bare, since the scheme and the closing slash are added here.
    return QUrl(QStringLiteral("https://%1/").arg(DefaultSearchEngine::host()));
}

QUrl googleHomePage()
{
    return QUrl(ServiceSettings::shared().value(QStringLiteral("search/googleHomePage")));
}

} // namespace KeyFunctionTargets
