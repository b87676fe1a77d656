/*
 * Builds a speech panel together with everything it depends on, so that a test can drive the panel
 * and then read what it did to its surroundings. Text actions are recorded instead of performed: a
 * translation request waits with its completion until the test calls it, which lets answers come
 * late, out of order or as failures.
 */
#pragma once

#include "base/prefs/LanguageManger.h"
#include "base/session/RVUserInfoData.h"
#include "base/storage/AppPaths.h"
#include "base/storage/OrvSqliteOperation.h"
#include "base/storage/UserDefaults.h"
#include "device/config/DeviceConfigManger.h"
#include "platform/fake/FakePasteboard.h"
#include "platform/fake/FakeSpeechSynthesizer.h"
#include "platform/fake/FakeSystemLocale.h"
#include "tests/support/TestEnvironment.h"
#include "ui/RVToastManager.h"
#include "voice/panels/SpeechParsingManager.h"
#include "voice/ports/TextActions.h"

#include <QStringList>

#include <functional>
#include <vector>

namespace testsupport
{

// Keeps every translation request; the test answers them in the order it chooses.
class ScriptedTextActions : public TextActions
{
public:
    struct Request {
        QStringList arguments; // text, source, target
        TranslationCompletion completion;
    };

    // The flag is kept as a string, so one paste is a plain list to compare: { "hi", "Return" } or
    // { "hi", "" }.
    void copyAndPasteResult(const QString &text, bool isEnter) override
    {
        pasted << QStringList { text, isEnter ? "Return" : "" };
    }
    void requestTranslateText(const QString &text, const QString &fromLanguage, const QString &toLanguage,
        TranslationCompletion completion) override
    {
        // Requests are numbered by arrival, from 0, and keep their index after they are answered.
        requests.push_back({ { text, fromLanguage, toLanguage }, std::move(completion) });
    }

    std::vector<Request> requests;
    QList<QStringList> pasted;
};

// A panel in Chinese over preferences of its own, with fake clipboard and voice; its
// interface texts come from localized (by default the Chinese texts themselves).
struct SpeechPanelParts {
    SpeechPanelParts() { language.setUiLanguageCode(QStringLiteral("zh")); }

    // Members are built from top to bottom: config needs session, defaults, database and texts,
    // language needs config and locale, and the panel needs nearly all of them. It stands last, so
    // it is also destroyed first.
    platform::FakeSystemLocale locale;
    RVUserInfoData session;
    UserDefaults defaults { makeTemporaryFolder(QStringLiteral("panel")) + QStringLiteral("/UserDefaults.json") };
    OrvSqliteOperation database { makeTemporaryFolder(QStringLiteral("database"))
        + QStringLiteral("/OrvSqliteDataBase.sqlite") };
    NoInterfaceTexts texts;
    DeviceConfigManger config { session, defaults, database, texts };
    LanguageManger language { defaults, config, locale, AppPaths::resourceDirectory() };
    ScriptedTextActions actions;
    platform::FakePasteboard pasteboard;
    platform::FakeSpeechSynthesizer speech;
    RVToastManager toast;
    // Looked up at each call, so a test can assign another function after the panel is built.
    std::function<QString(const QString &)> localized = [](const QString &text) { return text; };
    SpeechParsingManager panel { { .language = language,
        .textActions = actions,
        .pasteboard = pasteboard,
        .speech = speech,
        .toast = toast,
        .localized = [this](const QString &text) { return localized(text); } } };
};

} // namespace testsupport
