/*
 * Reduces the desktop's style to a bool and passes it to observers by signal. The first fetch and
 * later announcements both end in setSystemDarkMode, which stores the value before emitting, so a
 * slot that reads systemDarkMode sees the new one.
 */
#include "ui/appearance/DarkModeManager.h"

#include "base/util/AppLog.h"
#include "base/util/SharedInstance.h"
#include "platform/AppearanceSource.h"

DarkModeManager::DarkModeManager(platform::AppearanceSource &source)
    : m_source(source)
{
    fetch();
    monitor();
}

DarkModeManager &DarkModeManager::shared()
{
    return SharedInstance<DarkModeManager>::get();
}

// The type is tested first, so an invalid variant or a number counts as light without being
// converted to text.
bool DarkModeManager::isDarkStyle(const QVariant &style)
{
    return style.typeId() == QMetaType::QString
        && style.toString().compare(QLatin1String("dark"), Qt::CaseInsensitive) == 0;
}

void DarkModeManager::setSystemDarkMode(bool dark)
{
    m_systemDarkMode = dark;
    emit systemDarkModeAssigned(dark);
}

void DarkModeManager::fetch()
{
    setSystemDarkMode(isDarkStyle(m_source.interfaceStyle()));
}

void DarkModeManager::monitor()
{
    m_source.startMonitoring([this] { updateDarkMode(); });
}

void DarkModeManager::updateDarkMode()
{
    const bool dark = isDarkStyle(m_source.interfaceStyle());
    if (dark)
        AppLog("黑夜模式");
    else
        AppLog("正常模式");
    setSystemDarkMode(dark);
}

void DarkModeManager::excuteLight(QObject *receiver, std::function<void()> light, std::function<void()> dark)
{
    auto run = [light = std::move(light), dark = std::move(dark)](bool isDark) {
        const std::function<void()> &callback = isDark ? dark : light;
        if (callback)
            callback();
    };
    // The connection keeps its own copy of both callbacks; the direct run below uses the local
    // one.
    connect(this, &DarkModeManager::systemDarkModeAssigned, receiver, run, Qt::DirectConnection);
    run(m_systemDarkMode);
}
