#pragma once

#include <QMap>
#include <QString>

namespace testsupport
{

// Writes the given keys ("group/key") into the test settings file (DESKLOOM_SETTINGS)
// and reloads the shared settings; the file goes again at the end of the scope.
class ScopedSettings
{
public:
    explicit ScopedSettings(const QMap<QString, QString> &values);
    ~ScopedSettings();
    ScopedSettings(const ScopedSettings &) = delete;
    ScopedSettings &operator=(const ScopedSettings &) = delete;
};

} // namespace testsupport
