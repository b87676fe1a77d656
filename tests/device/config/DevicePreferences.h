#pragma once

#include "base/prefs/InterfaceTextTables.h"
#include "base/prefs/LanguageManger.h"
#include "base/prefs/LocalizedStringTables.h"
#include "base/session/RVUserInfoData.h"
#include "base/storage/AppPaths.h"
#include "base/storage/OrvSqliteOperation.h"
#include "base/storage/UserDefaults.h"
#include "device/config/DeviceConfigManger.h"
#include "platform/fake/FakeSystemLocale.h"
#include "tests/support/TestEnvironment.h"

namespace testsupport
{

// A test's preferences over real files in a temporary folder of its own: the user defaults,
// the database, the device configurations and the languages, with no mouse connected.
// Fixtures derive from it so that what they build next can use its members.
struct DevicePreferences {
    QString folder = makeTemporaryFolder(QStringLiteral("preferences"));
    platform::FakeSystemLocale locale;
    RVUserInfoData session;
    UserDefaults defaults { folder + QStringLiteral("/UserDefaults.json") };
    OrvSqliteOperation database { folder + QStringLiteral("/OrvSqliteDataBase.sqlite") };
    NoInterfaceTexts texts;
    DeviceConfigManger config { session, defaults, database, texts };
    LanguageManger language { defaults, config, locale, AppPaths::resourceDirectory() };
    LocalizedStringTables stringTables { AppPaths::resourceDirectory() };
};

} // namespace testsupport
