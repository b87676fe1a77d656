/*
 * Builds a complete key dispatcher for one mouse model, so that a test can send key codes at
 * chosen times and read the effects from calls. The constructor writes the model's configuration,
 * connects the mouse and loads the settings; the test then assigns key functions through keys and
 * calls pressAt. Real configuration, key and language objects sit between the codes and the
 * recorders. The order of the members is the order in which they are built and matters when one is
 * added.
 */
#pragma once

#include "base/prefs/LanguageManger.h"
#include "base/session/RVUserInfoData.h"
#include "base/storage/AppPaths.h"
#include "base/storage/UserDefaults.h"
#include "base/util/NotificationCenter.h"
#include "base/util/NotificationNames.h"
#include "device/config/DeviceConfigManger.h"
#include "device/config/MKeyManager.h"
#include "keys/PressEventManager.h"
#include "platform/fake/FakeSystemLocale.h"
#include "tests/device/config/BuiltinConfigTree.h"
#include "tests/keys/KeyDispatchFakes.h"
#include "tests/support/ManualScheduler.h"
#include "tests/support/TestEnvironment.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace keydispatch
{

// What a model's built-in configuration says about its keys.
struct ModelTraits {
    // When true, codes 27 and 28 run the M key's long function; when false, its short one.
    bool mKeyShortClick = false;
    bool mKeyGoogleEngine = false;
    bool hasButtons = true; // default functions for all four keys
};

// A key dispatcher over its own user defaults, the given model's configuration, the
// shipped language tables in Chinese, a manual clock and recording neighbours.
class KeyDispatchHarness
{
public:
    // The body runs when all members exist, the dispatcher included. The model's folder has to be
    // written before config lists the tree. The number is padded to two digits: model 7 gives
    // "07.Model", 265 gives "265.Model".
    explicit KeyDispatchHarness(qint64 model, const ModelTraits &traits = {}, qint64 netStatus = 2)
        : m_model(model)
    {
        m_tree.addModel(QString::asprintf("%02lld.Model", static_cast<long long>(model)), modelJson(traits));
        testsupport::connectMouse(session, model);
        session.setNetStatus(netStatus);
        config.listFilesAndDirectoriesAt(m_tree.path());
        language.setUiLanguageCode(QStringLiteral("zh"));
        NotificationCenter::defaultCenter().addObserver(QString::fromLatin1(NotificationName::OpenApp), &m_observer,
            [this](const QVariant &) { calls << QStringLiteral("notify OpenAppNotification"); });
    }

    // Dispatches the code when the clock reads ms after the harness was made.
    void pressAt(qint64 ms, qint64 code)
    {
        // Times are absolute, so the clock moves by the difference: after a press at 300, a press
        // at 900 advances it by 600. Calls must therefore come in order of time.
        m_scheduler.advance(ms - m_scheduler.monotonicMs());
        manager.pressEventHandle(code);
    }

    // At ms the link drops (the record is emptied, as the USB and Bluetooth LE links do) and
    // the mouse connects again.
    void reconnectAt(qint64 ms)
    {
        m_scheduler.advance(ms - m_scheduler.monotonicMs());
        // The record is emptied before the notification, so observers of the loss already find no
        // mouse.
        session.setMouseInfoItem(nullptr);
        NotificationCenter::defaultCenter().post(QString::fromLatin1(NotificationName::MouseLost));
        testsupport::connectMouse(session, m_model);
    }

    testsupport::ManualScheduler &scheduler() { return m_scheduler; }

private:
    static QByteArray modelJson(const ModelTraits &traits)
    {
        QJsonObject json {
            { QStringLiteral("mKeyShortClick"), traits.mKeyShortClick },
            { QStringLiteral("mKeyGoogleEngine"), traits.mKeyGoogleEngine },
        };
        // Without this list the keys have no defaults, and a short function that was not assigned
        // reads as -1.
        if (traits.hasButtons) {
            auto button = [](const char *name, int longDefault, int shortDefault) {
                return QJsonObject { { QStringLiteral("name"), QLatin1String(name) },
                    { QStringLiteral("long_default"), longDefault },
                    { QStringLiteral("short_default"), shortDefault } };
            };
            // The numbers are key functions, long before short: the AI key has 7 for a long press
            // and 21 for a click.
            json.insert(QStringLiteral("buttons"),
                QJsonArray { button("voice_key", 7, 7), button("ai_key", 7, 21), button("translate_key", 8, 9),
                    button("m_key", 7, 9) });
        }
        return QJsonDocument(json).toJson();
    }

    qint64 m_model;
    testsupport::ManualScheduler m_scheduler;
    testsupport::ScopedScheduler m_scopedScheduler { m_scheduler };
    testsupport::BuiltinConfigTree m_tree;
    // A new folder for each harness, so that key assignments do not carry over from one case to
    // the next.
    QString m_defaultsPath
        = testsupport::makeTemporaryFolder(QStringLiteral("keys")) + QStringLiteral("/UserDefaults.json");
    platform::FakeSystemLocale m_locale;

public:
    // Declared before the recorders, which keep a reference to it.
    QStringList calls;
    RVUserInfoData session;
    UserDefaults defaults { m_defaultsPath };
    OrvSqliteOperation database { testsupport::makeTemporaryFolder(QStringLiteral("database"))
        + QStringLiteral("/OrvSqliteDataBase.sqlite") };
    NoInterfaceTexts texts;
    DeviceConfigManger config { session, defaults, database, texts };
    MKeyManager keys { defaults, config };
    LanguageManger language { defaults, config, m_locale, AppPaths::resourceDirectory() };
    RecordingVoiceInput voice { calls };
    RecordingAppWindows windows { calls };
    RecordingKeyActions keyActions { calls };
    RecordingStatistics statistics { calls };
    RecordingPermissions permissions { calls };
    RecordingWorkspace workspace { calls };

private:
    // Declared after calls and so destroyed before it; its handler writes to that list.
    QObject m_observer;

public:
    // Last of the members, because it uses nearly all the others: it is built after them and
    // destroyed first.
    PressEventManager manager { PressEventManager::Collaborators { .voice = voice,
        .windows = windows,
        .keyActions = keyActions,
        .statistics = statistics,
        .permissions = permissions,
        .workspace = workspace,
        .keys = keys,
        .config = config,
        .language = language,
        .session = session } };
};

} // namespace keydispatch
