#pragma once

#include "platform/AppearanceSource.h"

#include <QDBusConnection>
#include <QObject>

class QDBusVariant;

namespace platform
{

// The XDG desktop portal's "color-scheme" of "org.freedesktop.appearance" on the session
// bus: 1 (prefer dark) is the style "Dark"; no preference, prefer light, or no portal at all
// give no style.
class PortalAppearanceSource : public QObject, public AppearanceSource
{
    Q_OBJECT
public:
    explicit PortalAppearanceSource(QDBusConnection bus);

    QVariant interfaceStyle() override;
    void startMonitoring(std::function<void()> changed) override;

private slots:
    void settingChanged(const QString &group, const QString &key, const QDBusVariant &value);

private:
    QDBusConnection m_bus;
    std::function<void()> m_changed;
    bool m_connected = false;
};

} // namespace platform
