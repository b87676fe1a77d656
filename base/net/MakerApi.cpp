/*
 * Builds the base addresses of the maker's API and of the feedback host from settings or a given
 * host name.
 */
#include "base/net/MakerApi.h"

#include "base/storage/ServiceSettings.h"

namespace MakerApi
{

QStringList hosts(const ServiceSettings &settings)
{
    return settings.listValue(QStringLiteral("api/hosts"));
}

QString defaultHost(const QStringList &hosts)
{
    // With one or two hosts the last is taken; an empty list asks value() for index -1, which
    // yields an empty string.
    return hosts.size() >= 3 ? hosts[2] : hosts.value(hosts.size() - 1);
}

QString apiBase(const QString &host)
{
    return QStringLiteral("https://%1/api").arg(host);
}

QString developmentBase(const ServiceSettings &settings)
{
    return apiBase(settings.value(QStringLiteral("api/developmentHost")));
}

QString feedbackBase(const ServiceSettings &settings)
{
    return QStringLiteral("%1://%2").arg(settings.value(QStringLiteral("api/feedbackScheme"), QStringLiteral("http")),
        settings.value(QStringLiteral("api/feedbackHost")));
}

} // namespace MakerApi
