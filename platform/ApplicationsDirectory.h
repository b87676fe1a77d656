#pragma once

#include <QList>
#include <QString>

namespace platform
{

// An application the desktop offers to start.
struct InstalledApplication {
    // The desktop entry's file.
    QString path;
    // Its name in the system's language.
    QString name;

    bool operator==(const InstalledApplication &) const = default;
};

// The applications installed for the user. May be asked from any thread.
class ApplicationsDirectory
{
public:
    virtual ~ApplicationsDirectory() = default;

    virtual QList<InstalledApplication> installedApplications() const = 0;
};

} // namespace platform
