/*
 * Assembles the real objects behind the default start-up services, so that start-up can run
 * without the whole application. Members are constructed from top to bottom and hand themselves to
 * the ones below, which makes the order of declaration part of the logic. Devices, screen and
 * input come from the global platform services, which must be in place before this struct is
 * built. A helper at the end decides whether a fixture's services are given these objects or stand
 * alone.
 */
#pragma once

#include "app/shell/DefaultStartupServices.h"
#include "base/prefs/LanguageManger.h"
#include "base/prefs/LocalizedStringTables.h"
#include "base/session/RVUserInfoData.h"
#include "base/storage/AppPaths.h"
#include "base/storage/OrvSqliteOperation.h"
#include "base/storage/ServiceSettings.h"
#include "base/storage/UserDefaults.h"
#include "base/util/SharedInstance.h"
#include "device/ble/BluetoothManager.h"
#include "device/ble/BluetoothService.h"
#include "device/config/DeviceConfigManger.h"
#include "device/config/MKeyManager.h"
#include "device/permissions/PermissionPage.h"
#include "device/protocol/ConnectionDataManager.h"
#include "device/usb/UsbManager.h"
#include "platform/PlatformServices.h"
#include "tests/device/protocol/NullParserNeighbours.h"
#include "tests/translate/region/RegionCaptureNeighbours.h"
#include "translate/region/LocalEventTool.h"
#include "translate/region/ScreenRegionSelector.h"
#include "ui/RVAuthorizeManager.h"

#include <type_traits>

namespace testsupport
{

// What the application's start-up services work on: the database and preferences of the
// isolated home, and device links on the fake central and HID backend that nothing feeds.
// The database and the preferences are registered as the shared ones while it lives.
struct StartupNeighbours {
    DefaultStartupServices::Collaborators collaborators()
    {
        return { .database = database,
            .settings = ServiceSettings::shared(),
            .config = config,
            .language = language,
            .bluetooth = bluetooth,
            .usb = usb,
            .authorize = authorize,
            .eventTool = eventTool,
            .keys = keys };
    }

    RVUserInfoData &session = RVUserInfoData::sharedRVUserInfoData();
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    OrvSqliteOperation database { OrvSqliteOperation::defaultDatabasePath() };
    // Declared right after the object it registers, so it is destroyed before it: the shared
    // instance is withdrawn while the database still exists. The registrations of config and
    // language follow the same pattern.
    SharedInstance<OrvSqliteOperation>::Registration databaseRegistration { database };
    NoInterfaceTexts texts;
    DeviceConfigManger config { session, defaults, database, texts };
    SharedInstance<DeviceConfigManger>::Registration configRegistration { config };
    LanguageManger language { defaults, config, *platform::services().systemLocale, AppPaths::resourceDirectory() };
    SharedInstance<LanguageManger>::Registration languageRegistration { language };
    MKeyManager keys { defaults, config };
    testsupport::NullParserNeighbours nulls;
    // Closes a circle: bluetooth needs bluetoothManager, which needs this parser, which in turn
    // points to bluetooth. At this moment bluetooth is not constructed yet, so only its address
    // may be passed on; nothing may be called through it until the struct is complete.
    ConnectionDataManager parser { nulls.around(session, nullptr, &bluetooth) };
    BluetoothManager bluetoothManager { parser };
    BluetoothService bluetooth { *platform::services().bleCentral, bluetoothManager, session };
    // The list of product ids is asked for while usb is constructed, so config has to come
    // earlier.
    UsbManager usb {
        { .backend = *platform::services().hid, .parser = parser, .session = session, .pidList = config.pidList() }
    };
    NullPermissionPage noPermissionPage;
    RVAuthorizeManager authorize { { .permissions = *platform::services().permissions,
        .settingsPanes = *platform::services().settingsPanes,
        .language = language,
        .stringTables = LocalizedStringTables::shared(),
        .page = noPermissionPage } };
    testsupport::RegionCaptureNeighbours regionNeighbours { *platform::services().screenCapture };
    ScreenRegionSelector regionSelector { regionNeighbours.collaborators() };
    LocalEventTool eventTool { { .input = *platform::services().globalInput,
        .permissions = *platform::services().permissions,
        .accessibility = *platform::services().accessibility,
        .regionSelector = regionSelector } };
};

// The start-up services a fixture runs on: the application's own over the neighbours, or
// a test's stand-in.
template<class Services>
Services makeStartupServices(StartupNeighbours &neighbours)
{
    // A class that inherits the constructor of DefaultStartupServices, as NotingStartupServices
    // does, takes the first branch; RecordingStartupServices has only a default constructor and
    // takes the second. The unused branch is not instantiated, so it need not compile for that
    // class. The result is built directly in the caller's member, without a copy or move.
    if constexpr (std::is_constructible_v<Services, const DefaultStartupServices::Collaborators &>)
        return Services(neighbours.collaborators());
    else
        return Services();
}

} // namespace testsupport
