/*
 * Builds the application's objects as members of one root and joins them by handing each its
 * neighbours as references, small binding objects and lambdas. Construction follows the order of
 * declaration in the class, not the order of the initialiser list, and destruction is the reverse.
 * Control then enters in two ways: start-up runs through m_delegate, which reaches the services
 * through m_startup, and page requests go through m_bridgeRouter, which the constructor body fills
 * with handlers.
 */
#include "app/shell/ApplicationRoot.h"

#include "home/bridge/CoreRequests.h"
#include "home/bridge/DeviceRequests.h"
#include "home/bridge/OperationRequests.h"

#include "base/prefs/NepLocalizedString.h"
#include "base/storage/AppPaths.h"
#include "platform/PlatformServices.h"

#include <QCoreApplication>
#include <QGuiApplication>

// The first path goes to m_defaults, the second to m_database and the last to m_documentFiles; the
// resource folder feeds the string tables and the language manager and is the base for two
// subfolders. With resources at /opt/app/res the constructor uses /opt/app/res/DeviceConfigs and
// /opt/app/res/pages, adding the slash itself.
ApplicationRoot::Paths ApplicationRoot::standardPaths()
{
    // The four values fill Paths by position: userDefaults, database, resources, documents. All
    // are strings, so swapping two would still compile and, for example, open the database at the
    // preferences path.
    return { UserDefaults::standardFilePath(), OrvSqliteOperation::defaultDatabasePath(), AppPaths::resourceDirectory(),
        AppPaths::documentsDirectory() };
}

// Some members take references to ones built later, such as m_config to m_language and m_dpi to
// m_frames. Binding such a reference is allowed, but calling through it is not until its object
// exists, so a constructor may only keep it. Values are different: m_usb receives the result of
// m_config.pidList(), which needs m_config declared before it. What may change or is not ready yet
// goes in as a lambda, such as outMode or bleUuid, and is read at each call. The platform pointers
// are dereferenced here, so each one used must be set, and platform must outlive the root.
ApplicationRoot::ApplicationRoot(platform::Services &platform, const Paths &paths)
    : m_settings(ServiceSettings::standardSettings())
    , m_darkMode(*platform.appearance)
    , m_defaults(paths.userDefaults)
    , m_stringTables(paths.resources)
    , m_requests(m_session, m_settings, *platform.reachability)
    , m_database(paths.database)
    , m_documentFiles(paths.documents)
    , m_config(m_session, m_defaults, m_database, m_language)
    , m_language(m_defaults, m_config, *platform.systemLocale, paths.resources)
    , m_keys(m_defaults, m_config)
    , m_identifications(m_config, m_session, paths.resources + QStringLiteral("/DeviceConfigs"))
    , m_dpi(m_session, m_frames)
    , m_audioDecoder(m_usb, m_bluetooth, m_codec)
    , m_parser({ .usbLink = m_usb,
          .bleLink = m_bluetooth,
          .keyEvents = m_pressEvents,
          .audioDecoder = m_audioDecoder,
          .dpiTable = m_dpi,
          .identifications = m_identifications,
          .session = m_session })
    , m_bluetoothManager(m_parser)
    , m_bluetooth(*platform.bleCentral, m_bluetoothManager, m_session)
    , m_usb({ .backend = *platform.hid, .parser = m_parser, .session = m_session, .pidList = m_config.pidList() })
    , m_firmwareUpdate({ .usb = m_usb, .ble = m_bluetooth, .settings = m_settings })
    , m_cloudFiles({ .session = m_session,
          .configs = m_config,
          .parser = m_parser,
          .usbLink = m_usb,
          .bleLink = m_bluetooth,
          .settings = m_settings,
          .hardLinks = *platform.hardLinks })
    , m_frames({ .usb = m_usb, .ble = m_bluetooth, .session = m_session })
    , m_authorize({ .permissions = *platform.permissions,
          .settingsPanes = *platform.settingsPanes,
          .language = m_language,
          .stringTables = m_stringTables,
          .page = m_permissionPage })
    , m_keyboard({ .keySynth = *platform.keySynth,
          .activeApplication = *platform.activeApplication,
          .screenLock = *platform.screenLock,
          .settings = m_settings,
          .accessibilityGranted
          = [this] { return m_authorize.checkSystemPermission(RVAuthorizeManager::Accessibility); },
          .openAuthWebView = [this] { m_authorize.openAuthWebView(); } })
    , m_speechView(m_language, m_config)
    , m_recorder(m_documentFiles, m_speechView)
    , m_iflyDictation({ .session = m_session,
                          .language = m_language,
                          .deviceAudio = m_parser,
                          .authorize = m_authorize,
                          .audioInput = *platform.audioInput,
                          .overlay = m_speechView,
                          .toast = m_toast,
                          .localized = [this](const QString &text) { return localized(text); } },
          m_recorder, m_settings, m_scheduler)
    , m_systemAsr({ .session = m_session,
                      .language = m_language,
                      .deviceAudio = m_parser,
                      .authorize = m_authorize,
                      .audioInput = *platform.audioInput,
                      .overlay = m_speechView,
                      .toast = m_toast,
                      .localized = [this](const QString &text) { return localized(text); } },
          m_recorder, *platform.speechRecognizer)
    , m_commands({ .keys = m_keys,
          .language = m_language,
          .stringTables = m_stringTables,
          .database = m_database,
          .defaults = m_defaults,
          .workspace = *platform.workspace,
          .fileDialogs = *platform.fileDialogs,
          .applications = *platform.applicationsDirectory,
          .mainWindow = m_delegate })
    , m_regionSelector({ .capture = *platform.screenCapture,
          .fileDialogs = *platform.fileDialogs,
          .pasteboard = *platform.pasteboard,
          .ocr = m_ocrRequest,
          .speechPanel = m_speechPanelBinding,
          .toast = m_toast,
          .statistics = m_statisticManager,
          .mainWindow = m_delegate,
          .localized = [this](const QString &text) { return localized(text); } })
    , m_eventTool({ .input = *platform.globalInput,
          .permissions = *platform.permissions,
          .accessibility = *platform.accessibility,
          .regionSelector = m_regionSelector })
    , m_voiceCommandBinding(m_commands)
    , m_actions({ .pasteboard = *platform.pasteboard,
          .workspace = *platform.workspace,
          .keyboard = m_keyboard,
          .frames = m_frames,
          .session = m_session,
          .translationRelay = m_translationRelay,
          .voiceCommands = m_voiceCommandBinding,
          .outMode = [this] { return m_language.outMode(); } })
    , m_startup({ .database = m_database,
          .settings = m_settings,
          .config = m_config,
          .language = m_language,
          .bluetooth = m_bluetooth,
          .usb = m_usb,
          .authorize = m_authorize,
          .eventTool = m_eventTool,
          .keys = m_keys })
    , m_delegate(m_startup, platform, m_defaults, m_session,
          { .config = m_config,
              .pages = m_localPages,
              .settings = m_settings,
              .session = m_session,
              .notifications = m_notifications,
              .cloud = m_cloudFiles,
              .frames = m_frames,
              .bleUuid = [this] { return m_bluetooth.uuid(); },
              .containers = m_pageContainers,
              .secondaryWindows = m_otherSettingWindows,
              .menu = { .language = m_language, .config = m_config, .notifications = m_notifications },
              .updateWindows = m_firmwareWindowBinding,
              .selection = { .input = *platform.globalInput,
                  .transOpen = [this] { return m_language.transOpen(); },
                  .translation = m_selectionTranslation,
                  .scheduler = m_scheduler },
              .deviceConfigsPath = AppPaths::resourcePath(QStringLiteral("DeviceConfigs")) })
    , m_voiceInputBinding(m_voiceSession, m_speechView, m_commands)
    , m_windowsBinding(m_toast, m_regionSelector, m_delegate)
    , m_keyActionBinding(m_actions, m_keyboard)
    , m_statisticManager(m_session, m_config, QCoreApplication::applicationVersion())
    , m_statistics(m_statisticManager)
    , m_permissions(m_authorize)
    , m_pressEvents({ .voice = m_voiceInputBinding,
          .windows = m_windowsBinding,
          .keyActions = m_keyActionBinding,
          .statistics = m_statistics,
          .permissions = m_permissions,
          .workspace = *platform.workspace,
          .keys = m_keys,
          .config = m_config,
          .language = m_language,
          .session = m_session })
    , m_speechPanelBinding(m_speechPanel)
    , m_textActionsBinding(m_actions)
    , m_speechPanel({ .language = m_language,
          .textActions = m_textActionsBinding,
          .pasteboard = *platform.pasteboard,
          .speech = *platform.speechSynthesizer,
          .toast = m_toast,
          .localized = [this](const QString &text) { return localized(text); } })
    , m_translateWindow({ .session = m_session,
          .language = m_language,
          .toast = m_toast,
          .activeApplication = *platform.activeApplication,
          .panel = m_speechPanelBinding,
          .darkMode = m_darkMode,
          .config = m_config,
          .snip = m_snip,
          .scheduler = m_scheduler })
    , m_selectionTranslation(m_translateWindow)
    , m_voiceSession({ .systemAsr = m_systemAsr,
          .dictationAsr = m_iflyDictation,
          .recorder = m_recorder,
          .panel = m_speechPanel,
          .textActions = m_textActionsBinding,
          .commands = m_commands,
          .requests = m_requests,
          .language = m_language,
          .config = m_config,
          .session = m_session,
          .isThisApplicationInFront = [] { return QGuiApplication::applicationState() == Qt::ApplicationActive; } })
    , m_sendEmail({ .settings = m_settings,
          .session = m_session,
          .toast = m_toast,
          .notifications = m_notifications,
          .transfer = *platform.mailTransfer })
    , m_checkVersion({ .settings = m_settings,
          .toast = m_toast,
          .workspace = *platform.workspace,
          .localized = [this](const QString &text) { return localized(text); },
          .appVersion = QCoreApplication::applicationVersion() })
    , m_localPages(m_config, paths.resources + QStringLiteral("/pages"))
    , m_pageClassifier(m_config, m_localPages)
    , m_navigationRules(m_config, m_settings)
    , m_downloads({ .fileDialogs = *platform.fileDialogs,
          .toast = m_toast,
          .language = m_language,
          .stringTables = m_stringTables,
          .settings = m_settings,
          .mainWindow = m_delegate })
    , m_webProfile(AppPaths::webProfileStorageDirectory(), AppPaths::webProfileCacheDirectory())
    , m_webContext { .profile = m_webProfile,
        .downloads = m_downloads,
        .fileDialogs = *platform.fileDialogs,
        .workspace = *platform.workspace,
        .rules = m_navigationRules,
        .pages = m_pageClassifier,
        .language = m_language,
        .session = m_session }
    , m_snip({ .input = *platform.globalInput, .capture = *platform.screenCapture, .desktop = *platform.activeDesktop })
    , m_pageFileChooser(m_commands)
    , m_applicationManager(
          { .router = m_bridgeRouter, .language = m_language, .keys = m_keys, .fileChooser = m_pageFileChooser })
    , m_firmwareWindowBinding({ .engine = m_firmwareUpdate,
          .usb = m_usb,
          .bluetooth = m_bluetooth,
          .bluetoothManager = m_bluetoothManager,
          .session = m_session,
          .files = m_documentFiles,
          .settings = m_settings,
          .mainWindow = m_delegate,
          .localized = [this](const QString &text) { return localized(text); } })
    , m_pageContainers({ .web = m_webContext,
          .bridge = m_applicationManager,
          .notifications = m_notifications,
          .session = m_session })
    , m_otherSettingWindows({ .content = { .web = m_webContext,
                                  .bridge = m_applicationManager,
                                  .notifications = m_notifications,
                                  .session = m_session },
          .settings = m_settings })
    , m_permissionPage({ .content = { .web = m_webContext,
                             .bridge = m_applicationManager,
                             .notifications = m_notifications,
                             .session = m_session },
                           .settings = m_settings },
          m_localPages)
    , m_voiceCommandStore(m_database, m_commands)
    , m_voiceCommandRequests({ .store = m_voiceCommandStore,
          .language = m_language,
          .confirmDeletion
          = VoiceCommandRequests::alertConfirmation([this](const QString &text) { return localized(text); }) })
    , m_appRequests({ .language = m_language,
          .session = m_session,
          .config = m_config,
          .authorize = m_authorize,
          .notifications = m_notifications,
          .settings = m_settings,
          .loginItem = *platform.loginItem,
          .fileDialogs = *platform.fileDialogs,
          .workspace = *platform.workspace,
          .toast = m_toast,
          .mainWindow = m_delegate,
          .webProfile = m_webProfile,
          // A Linux package has one version: it is the build's too.
          .version = QStringLiteral("%1 (%1)").arg(QCoreApplication::applicationVersion()),
          .documentsPath = paths.documents,
          .desktop = qEnvironmentVariable("XDG_CURRENT_DESKTOP"),
          .localized = [this](const QString &text) { return localized(text); } })
{
    // The body runs once every member exists, so handlers may be given any of them. Registration
    // is finished here, before applicationDidFinishLaunching() makes the main window whose pages
    // send requests.
    registerCoreRequests(m_bridgeRouter, m_session, m_notifications);
    // Designated initialisers must stay in the order in which the struct declares its fields. A
    // reference field left out does not compile, but a string left out is quietly empty.
    // documentsFolder is the same folder that m_documentFiles was given, so both move together
    // when a caller passes other paths. applicationPath is the folder of the executable, not the
    // executable itself.
    registerOperationRequests(m_bridgeRouter,
        { .session = m_session,
            .notifications = m_notifications,
            .config = m_config,
            .language = m_language,
            .dpi = m_dpi,
            .authorize = m_authorize,
            .permissions = *platform.permissions,
            .workspace = *platform.workspace,
            .documentsFolder = paths.documents,
            .applicationPath = QCoreApplication::applicationDirPath(),
            .checkVersion = m_checkVersion,
            .requests = m_requests,
            .settings = m_settings,
            .clock = m_scheduler });
    // The nested device struct groups part of what these handlers work on; language, keys,
    // notifications and settings stand beside it. Session, configuration and settings come from
    // the same members that the operation requests above received, so the two sets of handlers
    // must not be given different ones.
    registerDeviceRequests(m_bridgeRouter,
        { .device = { .session = m_session,
              .dpi = m_dpi,
              .frames = m_frames,
              .config = m_config,
              .cloudImages = m_cloudFiles,
              .defaults = m_defaults },
            .language = m_language,
            .keys = m_keys,
            .notifications = m_notifications,
            .settings = m_settings });
    // m_voiceCommandRequests works on m_voiceCommandStore, which is made over m_database and
    // m_commands, so it is declared after them. Its deletion prompt gets texts through a lambda on
    // localized(), which reads the language each time it is called. The router is declared earlier
    // and outlives this object, so no request may be dispatched once the members have begun to go.
    m_voiceCommandRequests.registerOn(m_bridgeRouter);
    // m_appRequests is the last member, so everything passed to it already exists, and it is the
    // first to be destroyed. Its version text uses one argument for two places: application
    // version 1.4.0 gives "1.4.0 (1.4.0)", since QString::arg() replaces each %1. The desktop name
    // is read from the environment once, at construction, and is empty when XDG_CURRENT_DESKTOP is
    // unset.
    m_appRequests.registerOn(m_bridgeRouter);
    // A full load may bring the identifications that tell where the mouse's audio comes from.
    m_config.setFullLoadListener([this] { m_parser.setUsbAudioInputMode(); });
}

// The main window's pages go before the web profile they live in.
ApplicationRoot::~ApplicationRoot()
{
    // Member destruction alone would be too late: m_delegate is declared before m_webProfile,
    // m_pageContainers and the bridge objects, so they would go first while the window still
    // stood. The destructor body runs while every member is alive. The delegate itself stays until
    // its turn, and its mainWindow() answers null from here on. If start-up stopped before a
    // window was made, the call has nothing to destroy.
    m_delegate.closeMainWindow();
}

// Reached through the lambdas given to the objects that show texts. They capture this, which stays
// right because the root cannot be copied, and they hold only while the root lives. m_language and
// m_stringTables are declared ahead of every object that gets such a lambda, so both outlive it.
QString ApplicationRoot::localized(const QString &text)
{
    // No result is kept here: the language object and the tables are passed at each call, so the
    // next lookup uses the language set by then.
    return NepLocalizedString::nepAppLocalizedString(text, m_language, m_stringTables);
}
