#pragma once

#include <QString>

namespace testsupport
{

// Points every folder the application uses (XDG folders, documents, config, settings)
// into one temporary folder for this test process. Call before QApplication exists.
void isolateFromUserFiles();

// The temporary root made by isolateFromUserFiles().
QString isolatedRoot();

// A fresh empty folder under the isolated root.
QString makeTemporaryFolder(const QString &prefix);

} // namespace testsupport
