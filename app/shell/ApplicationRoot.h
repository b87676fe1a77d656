#pragma once

#include "app/bindings/AppWindowsBinding.h"
#include "app/bindings/FirmwareUpdateWindowBinding.h"
#include "app/bindings/KeyActionBinding.h"
#include "app/bindings/OcrRequestBinding.h"
#include "app/bindings/PageFileChooserBinding.h"
#include "app/bindings/SelectionTranslationBinding.h"
#include "app/bindings/SpeechPanelBinding.h"
#include "app/bindings/SystemPermissionsBinding.h"
#include "app/bindings/TextActionsBinding.h"
#include "app/bindings/TranslationRelayBinding.h"
#include "app/bindings/UsageStatisticsBinding.h"
#include "app/bindings/VoiceCommandBinding.h"
#include "app/bindings/VoiceCommandStoreBinding.h"
#include "app/bindings/VoiceInputBinding.h"
#include "app/shell/AppDelegate.h"
#include "app/shell/DefaultStartupServices.h"
#include "base/net/RVHttpRequestManager.h"
#include "base/prefs/LanguageManger.h"
#include "base/prefs/LocalizedStringTables.h"
#include "base/session/RVUserInfoData.h"
#include "base/storage/OrvSqliteOperation.h"
#include "base/storage/RVSanboxFileManager.h"
#include "base/storage/ServiceSettings.h"
#include "base/storage/UserDefaults.h"
#include "base/util/NotificationCenter.h"
#include "base/util/QtScheduler.h"
#include "base/util/SharedInstance.h"
#include "device/ble/BluetoothManager.h"
#include "device/ble/BluetoothService.h"
#include "device/config/CloudFileManager.h"
#include "device/config/ConfiguredIdentificationSource.h"
#include "device/config/DeviceConfigManger.h"
#include "device/config/MKeyManager.h"
#include "device/firmware/OTAManagerTest.h"
#include "device/input/RVKeyboardEventManager.h"
#include "device/permissions/PermissionPage.h"
#include "device/protocol/ConnectionDataManager.h"
#include "device/protocol/DeviceAudioReportDecoder.h"
#include "device/protocol/DpiManger.h"
#include "device/protocol/SBCUtil.h"
#include "device/protocol/SendDataManage.h"
#include "device/stats/StatisticManager.h"
#include "device/usb/UsbManager.h"
#include "home/bridge/AppRequests.h"
#include "home/bridge/ApplicationManager.h"
#include "home/bridge/BridgeRouter.h"
#include "home/bridge/VoiceCommandRequests.h"
#include "home/ports/SelectionTranslation.h"
#include "home/web/DownloadFileManager.h"
#include "home/web/HomeWebContext.h"
#include "home/web/HomeWebProfile.h"
#include "home/web/LocalHtmlManager.h"
#include "home/web/NavigationRules.h"
#include "home/web/PageClassifier.h"
#include "home/window/AuthWebWindow.h"
#include "home/window/HomeViewController.h"
#include "home/window/WebPageContainers.h"
#include "keys/PressEventManager.h"
#include "keys/RVActionManager.h"
#include "keys/SystemPermissions.h"
#include "keys/TranslationRelay.h"
#include "translate/region/LocalEventTool.h"
#include "translate/region/ScreenRegionSelector.h"
#include "translate/selection/TranslateWindowController.h"
#include "translate/snapshot/Snip.h"
#include "ui/CheckVersionHelper.h"
#include "ui/RVAuthorizeManager.h"
#include "ui/RVToastManager.h"
#include "ui/SendEmailManager.h"
#include "ui/appearance/DarkModeManager.h"
#include "voice/capture/RVAudioObjectManager.h"
#include "voice/commands/SearchCmdManager.h"
#include "voice/engines/RVSystemAsrService.h"
#include "voice/engines/RViFlyWebApiAsrService.h"
#include "voice/panels/RVSpeechViewShow.h"
#include "voice/panels/SpeechParsingManager.h"
#include "voice/session/AudioMonitorServiceManger.h"

namespace platform
{
struct Services;
}

// Owns every process-wide object: builds them in dependency order, hands each its
// neighbours, registers them for their shared accessors, and tears them down in reverse,
// before the application object goes. Building starts nothing: the start-up sequence of
// the delegate does, on the event loop.
class ApplicationRoot
{
public:
    // paths: where the preferences file, the database and the documents folder live (the
    // user's own, or a test's folder).
    struct Paths {
        QString userDefaults;
        QString database;
        QString resources;
        QString documents;
    };

    static Paths standardPaths();

    ApplicationRoot(platform::Services &platform, const Paths &paths);
    ApplicationRoot(const ApplicationRoot &) = delete;
    ApplicationRoot &operator=(const ApplicationRoot &) = delete;
    ~ApplicationRoot();

    AppDelegate &delegate() { return m_delegate; }
    StartupServices &startupServices() { return m_startup; }
    FirmwareUpdateWindowMaker &firmwareUpdateWindows() { return m_firmwareWindowBinding; }
    AuthWebWindow &permissionPage() { return m_permissionPage; }

private:
    // A text in the interface language, for the objects that show texts.
    QString localized(const QString &text);

    ServiceSettings m_settings;
    SharedInstance<ServiceSettings>::Registration m_settingsRegistration { m_settings };
    QtScheduler m_scheduler;
    SharedInstance<Scheduler>::Registration m_schedulerRegistration { m_scheduler };
    NotificationCenter m_notifications;
    SharedInstance<NotificationCenter>::Registration m_notificationsRegistration { m_notifications };
    // Before any view: views colour themselves by it as they are made.
    DarkModeManager m_darkMode;
    SharedInstance<DarkModeManager>::Registration m_darkModeRegistration { m_darkMode };
    UserDefaults m_defaults;
    SharedInstance<UserDefaults>::Registration m_defaultsRegistration { m_defaults };
    RVUserInfoData m_session;
    SharedInstance<RVUserInfoData>::Registration m_sessionRegistration { m_session };
    LocalizedStringTables m_stringTables;
    SharedInstance<LocalizedStringTables>::Registration m_stringTablesRegistration { m_stringTables };
    RVHttpRequestManager m_requests;
    SharedInstance<RVHttpRequestManager>::Registration m_requestsRegistration { m_requests };
    OrvSqliteOperation m_database;
    SharedInstance<OrvSqliteOperation>::Registration m_databaseRegistration { m_database };
    RVSanboxFileManager m_documentFiles;
    SharedInstance<RVSanboxFileManager>::Registration m_documentFilesRegistration { m_documentFiles };
    DeviceConfigManger m_config;
    SharedInstance<DeviceConfigManger>::Registration m_configRegistration { m_config };
    LanguageManger m_language;
    SharedInstance<LanguageManger>::Registration m_languageRegistration { m_language };
    MKeyManager m_keys;
    SharedInstance<MKeyManager>::Registration m_keysRegistration { m_keys };
    ConfiguredIdentificationSource m_identifications;
    SBCUtil m_codec;
    SharedInstance<SBCUtil>::Registration m_codecRegistration { m_codec };
    // The parser, its audio decoder, the DPI levels and the links refer to one another,
    // and the parser to key dispatch: those references are taken before the later members
    // exist and are used only once the root is built.
    DpiManger m_dpi;
    SharedInstance<DpiManger>::Registration m_dpiRegistration { m_dpi };
    DeviceAudioReportDecoder m_audioDecoder;
    ConnectionDataManager m_parser;
    SharedInstance<ConnectionDataManager>::Registration m_parserRegistration { m_parser };
    BluetoothManager m_bluetoothManager;
    SharedInstance<BluetoothManager>::Registration m_bluetoothManagerRegistration { m_bluetoothManager };
    BluetoothService m_bluetooth;
    SharedInstance<BluetoothService>::Registration m_bluetoothRegistration { m_bluetooth };
    UsbManager m_usb;
    SharedInstance<UsbManager>::Registration m_usbRegistration { m_usb };
    OTAManagerTest m_firmwareUpdate;
    SharedInstance<OTAManagerTest>::Registration m_firmwareUpdateRegistration { m_firmwareUpdate };
    CloudFileManager m_cloudFiles;
    SharedInstance<CloudFileManager>::Registration m_cloudFilesRegistration { m_cloudFiles };
    SendDataManage m_frames;
    SharedInstance<SendDataManage>::Registration m_framesRegistration { m_frames };
    RVAuthorizeManager m_authorize;
    SharedInstance<RVAuthorizeManager>::Registration m_authorizeRegistration { m_authorize };
    RVKeyboardEventManager m_keyboard;
    SharedInstance<RVKeyboardEventManager>::Registration m_keyboardRegistration { m_keyboard };
    RVToastManager m_toast;
    SharedInstance<RVToastManager>::Registration m_toastRegistration { m_toast };
    RVSpeechViewShow m_speechView;
    SharedInstance<RVSpeechViewShow>::Registration m_speechViewRegistration { m_speechView };
    RVAudioObjectManager m_recorder;
    SharedInstance<RVAudioObjectManager>::Registration m_recorderRegistration { m_recorder };
    RViFlyWebApiAsrService m_iflyDictation;
    SharedInstance<RViFlyWebApiAsrService>::Registration m_iflyDictationRegistration { m_iflyDictation };
    RVSystemAsrService m_systemAsr;
    SharedInstance<RVSystemAsrService>::Registration m_systemAsrRegistration { m_systemAsr };
    SearchCmdManager m_commands;
    SharedInstance<SearchCmdManager>::Registration m_commandsRegistration { m_commands };
    ScreenRegionSelector m_regionSelector;
    SharedInstance<ScreenRegionSelector>::Registration m_regionSelectorRegistration { m_regionSelector };
    LocalEventTool m_eventTool;
    SharedInstance<LocalEventTool>::Registration m_eventToolRegistration { m_eventTool };
    TranslationRelayBinding m_translationRelay;
    VoiceCommandBinding m_voiceCommandBinding;
    RVActionManager m_actions;
    SharedInstance<RVActionManager>::Registration m_actionsRegistration { m_actions };
    DefaultStartupServices m_startup;
    AppDelegate m_delegate;
    SharedInstance<MainWindowAccess>::Registration m_mainWindowRegistration { m_delegate };
    VoiceInputBinding m_voiceInputBinding;
    AppWindowsBinding m_windowsBinding;
    KeyActionBinding m_keyActionBinding;
    StatisticManager m_statisticManager;
    UsageStatisticsBinding m_statistics;
    SystemPermissionsBinding m_permissions;
    PressEventManager m_pressEvents;
    SharedInstance<PressEventManager>::Registration m_pressEventsRegistration { m_pressEvents };
    // The ports that the coming features consume, bound now so that each arrives wired.
    OcrRequestBinding m_ocrRequest;
    SpeechPanelBinding m_speechPanelBinding;
    TextActionsBinding m_textActionsBinding;
    SpeechParsingManager m_speechPanel;
    SharedInstance<SpeechParsingManager>::Registration m_speechPanelRegistration { m_speechPanel };
    TranslateWindowController m_translateWindow;
    SharedInstance<TranslateWindowController>::Registration m_translateWindowRegistration { m_translateWindow };
    SelectionTranslationBinding m_selectionTranslation;
    // After the panel, whose translation it pastes.
    AudioMonitorServiceManger m_voiceSession;
    SharedInstance<AudioMonitorServiceManger>::Registration m_voiceSessionRegistration { m_voiceSession };
    BridgeRouter m_bridgeRouter;
    SendEmailManager m_sendEmail;
    SharedInstance<SendEmailManager>::Registration m_sendEmailRegistration { m_sendEmail };
    CheckVersionHelper m_checkVersion;
    SharedInstance<CheckVersionHelper>::Registration m_checkVersionRegistration { m_checkVersion };
    // The web side: the local pages, the navigation rules and downloads, the one web profile.
    LocalHtmlManager m_localPages;
    SharedInstance<LocalHtmlManager>::Registration m_localPagesRegistration { m_localPages };
    PageClassifier m_pageClassifier;
    NavigationRules m_navigationRules;
    DownloadFileManager m_downloads;
    SharedInstance<DownloadFileManager>::Registration m_downloadsRegistration { m_downloads };
    HomeWebProfile m_webProfile;
    SharedInstance<HomeWebProfile>::Registration m_webProfileRegistration { m_webProfile };
    HomeWebContext m_webContext;
    SharedInstance<HomeWebContext>::Registration m_webContextRegistration { m_webContext };
    Snip m_snip;
    SharedInstance<Snip>::Registration m_snipRegistration { m_snip };
    // The pages' bridge: the requests it answers itself, and the dispatcher over the router.
    PageFileChooserBinding m_pageFileChooser;
    ApplicationManager m_applicationManager;
    SharedInstance<ApplicationManager>::Registration m_applicationManagerRegistration { m_applicationManager };
    // What the main window's content makes: its update window, its pages, its secondary windows.
    FirmwareUpdateWindowBinding m_firmwareWindowBinding;
    WebPageContainers m_pageContainers;
    OtherSettingWindows m_otherSettingWindows;
    // The permission page's one window; the permission answers reach it from the start, it
    // is built on the first call, after everything it shows a page with.
    AuthWebWindow m_permissionPage;
    // The pages' requests on the user's voice commands.
    VoiceCommandStoreBinding m_voiceCommandStore;
    VoiceCommandRequests m_voiceCommandRequests;
    // The application pages' requests.
    AppRequests m_appRequests;
};
