/*
 * Builds the web search address around a host that is read from the service settings on request.
 */
#include "device/config/DefaultSearchEngine.h"

#include "base/storage/ServiceSettings.h"

namespace DefaultSearchEngine
{

QString host()
{
    return ServiceSettings::shared().value(QStringLiteral("search/defaultEngineHost"));
}

QString searchAddress()
{
    return QStringLiteral("https://%1/s?wd=").arg(host());
}

} // namespace DefaultSearchEngine
