/*
 * Asks the desktop portal for the color scheme with a blocking call and, once monitoring has
 * begun, listens for its change signal. The signal's value is not used: the callback only says
 * that something changed, and interfaceStyle() fetches the new state.
 */
#include "platform/linux/PortalAppearanceSource.h"

#include <QDBusMessage>
#include <QDBusVariant>

namespace platform
{

namespace
{

const QString PortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString PortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString SettingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString AppearanceGroup = QStringLiteral("org.freedesktop.appearance");
const QString ColorSchemeKey = QStringLiteral("color-scheme");
constexpr uint PreferDark = 1;
// A portal that is being started must not hold up the application's start for long.
constexpr int PortalTimeoutMs = 2000;

// Read answers the value inside one variant more than the signal carries.
QVariant unwrapped(QVariant value)
{
    // A number 1 inside two variants takes two rounds to come out; a plain value passes through
    // unchanged.
    while (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    return value;
}

QVariant styleOfScheme(const QVariant &scheme)
{
    bool isNumber = false;
    const uint value = scheme.toUInt(&isNumber);
    // 0, 2 and anything that is no number all end as an invalid QVariant, which means no style.
    return isNumber && value == PreferDark ? QVariant(QStringLiteral("Dark")) : QVariant();
}

} // namespace

PortalAppearanceSource::PortalAppearanceSource(QDBusConnection bus)
    : m_bus(std::move(bus))
{
}

QVariant PortalAppearanceSource::interfaceStyle()
{
    QDBusMessage read
        = QDBusMessage::createMethodCall(PortalService, PortalPath, SettingsInterface, QStringLiteral("Read"));
    read.setArguments({ AppearanceGroup, ColorSchemeKey });
    const QDBusMessage reply = m_bus.call(read, QDBus::Block, PortalTimeoutMs);
    // An error reply, which includes a timeout, counts as having no preference.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    return styleOfScheme(unwrapped(reply.arguments().constFirst()));
}

void PortalAppearanceSource::startMonitoring(std::function<void()> changed)
{
    m_changed = std::move(changed);
    // A further call replaces the callback but must not connect again, or each signal would call
    // it twice. After a failed connection the next call tries again.
    if (!m_connected)
        m_connected = m_bus.connect(PortalService, PortalPath, SettingsInterface, QStringLiteral("SettingChanged"),
            this, SLOT(settingChanged(QString, QString, QDBusVariant)));
}

void PortalAppearanceSource::settingChanged(const QString &group, const QString &key, const QDBusVariant &)
{
    // The signal is sent for other settings too, so both group and key have to match.
    if (group == AppearanceGroup && key == ColorSchemeKey && m_changed)
        m_changed();
}

} // namespace platform
