#pragma once

#include "platform/ApplicationsDirectory.h"

namespace platform
{

// The applications a test sets; set them before a scan starts.
class FakeApplicationsDirectory : public ApplicationsDirectory
{
public:
    QList<InstalledApplication> installedApplications() const override { return applications; }

    QList<InstalledApplication> applications;
};

} // namespace platform
