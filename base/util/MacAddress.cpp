/*
 * Asks the platform's hardware address source for the configured interface and writes its six
 * bytes as text; a missing source or another length gives nothing.
 */
#include "base/util/MacAddress.h"

#include "base/storage/ServiceSettings.h"
#include "platform/PlatformServices.h"

#include <QStringList>

std::optional<QString> rv_getMacAddress()
{
    const platform::HardwareAddress *source = platform::services().hardwareAddress.get();
    if (!source)
        return std::nullopt;
    const auto bytes
        = source->addressBytes(ServiceSettings::shared().value(QStringLiteral("identity/hardwareInterface")).trimmed());
    if (!bytes || bytes->size() != 6)
        return std::nullopt;
    QStringList pairs;
    // Without uchar, a byte such as 0xAB would be negative where char is signed.
    for (const char byte : *bytes)
        pairs.append(QStringLiteral("%1").arg(uchar(byte), 2, 16, QLatin1Char('0')).toUpper());
    return pairs.join(QLatin1Char(':'));
}
