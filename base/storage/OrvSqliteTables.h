#pragma once

#include <QString>

// The tables of the application's database.
namespace OrvSqliteTables
{

// The web tabs of the device models (DeviceConfigModel rows).
inline const QString DeviceConfigKey = QStringLiteral("FMDBDeviceConfigKey");
// The user's voice commands (SearchCmdModel rows).
inline const QString CustomizeCmdList = QStringLiteral("FMDBCustomizeCmdList");

} // namespace OrvSqliteTables
