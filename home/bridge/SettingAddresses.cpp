#include "home/bridge/SettingAddresses.h"

#include <QRegularExpression>
#include <QUrl>

namespace SettingAddresses
{
namespace
{

// "name:" at the start, unless what follows the colon is a port ("localhost:8080/x").
bool namesAScheme(const QString &text)
{
    static const QRegularExpression scheme(QStringLiteral(R"(\A[A-Za-z][A-Za-z0-9+.-]*:(?!\d+(?:[/?#]|\z)))"));
    return scheme.match(text).hasMatch();
}

bool isAbsoluteWebAddress(const QString &text)
{
    const QUrl url(text);
    return url.isValid() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"))
        && !url.host().isEmpty();
}

} // namespace

bool isWebAddress(const QString &text)
{
    return text.isEmpty() || isAbsoluteWebAddress(text);
}

bool isKeyAddress(const QString &text)
{
    // "mailto:a" names a scheme, so it is judged as it stands and refused; "localhost:8080/x" does
    // not and is tested under https.
    if (text.isEmpty() || namesAScheme(text))
        return isWebAddress(text);
    return isAbsoluteWebAddress(QStringLiteral("https://") + text);
}

} // namespace SettingAddresses
