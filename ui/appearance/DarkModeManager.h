#pragma once

#include <QObject>
#include <QVariant>

#include <functional>

namespace platform
{
class AppearanceSource;
}

// Whether the desktop's appearance is dark. Reads it when built, follows the desktop's
// announcements, and tells every observer about every assignment, also of an unchanged
// value.
class DarkModeManager : public QObject
{
    Q_OBJECT
public:
    // Reads the appearance (fetch) and starts following it (monitor).
    explicit DarkModeManager(platform::AppearanceSource &source);

    static DarkModeManager &shared();
    static DarkModeManager &manager() { return shared(); }

    // Dark exactly when the style is a text equal to "dark" without regard to case.
    static bool isDarkStyle(const QVariant &style);

    bool systemDarkMode() const { return m_systemDarkMode; }
    void setSystemDarkMode(bool dark);

    void fetch();
    void monitor();
    // A change announced by the desktop: logs the appearance read, then assigns it.
    void updateDarkMode();

    // Runs the callback of the current appearance now and the matching one after every
    // assignment, on the assigning thread, while both the receiver and the manager live.
    void excuteLight(QObject *receiver, std::function<void()> light, std::function<void()> dark);

signals:
    void systemDarkModeAssigned(bool dark);

private:
    platform::AppearanceSource &m_source;
    bool m_systemDarkMode = false;
};
