/*
 * Supplies a ScreenRegionSelector with everything it works with, so that a test can drive a
 * capture without real dialogs, recognition or speech. The fakes record what they are asked, and
 * the test reads their public fields or sets them to steer the answers. The toast and the
 * statistics are real objects, the latter backed by storage in temporary folders. A test builds
 * the struct on its screens, passes collaborators() to the selector, and keeps the struct alive as
 * long as the selector is in use.
 */
#pragma once

#include "base/prefs/InterfaceTextTables.h"
#include "base/session/RVUserInfoData.h"
#include "base/storage/OrvSqliteOperation.h"
#include "base/storage/UserDefaults.h"
#include "device/config/DeviceConfigManger.h"
#include "device/stats/StatisticManager.h"
#include "platform/fake/FakeFileDialogs.h"
#include "platform/fake/FakePasteboard.h"
#include "tests/support/TestEnvironment.h"
#include "translate/ports/OcrRequest.h"
#include "translate/ports/SpeechPanel.h"
#include "translate/region/ScreenRegionSelector.h"
#include "ui/MainWindowAccess.h"
#include "ui/RVToastManager.h"

#include <QList>

#include <utility>

namespace testsupport
{

// Keeps every recognition asked for until the test answers it.
class FakeOcrRequest : public OcrRequest
{
public:
    struct Call {
        QString image;
        Success success;
        Failure failure;
    };

    // Only records the request. The test answers by calling success or failure on the stored
    // entry, so it decides when and in which order replies come.
    void recognizeText(const QString &image, Success success, Failure failure) override
    {
        calls << Call { image, std::move(success), std::move(failure) };
    }

    QList<Call> calls;
};

class FakeSpeechPanel : public SpeechPanel
{
public:
    void showTextForTranslation(TextSource source, const QString &text) override { shown << std::pair(source, text); }
    void dismiss() override { ++dismissals; }
    // Returns whatever the test has put in voicePresses; nothing here advances it.
    quint64 voicePressMark() const override { return voicePresses; }

    QList<std::pair<TextSource, QString>> shown;
    int dismissals = 0;
    quint64 voicePresses = 0;
};

class FakeMainWindow : public MainWindowAccess
{
public:
    QWidget *mainWindow() const override { return window; }
    // Null until a test sets it, so by default there is no main window. The fake does not delete
    // the widget.
    QWidget *window = nullptr;
};

// A screen-region capture on the given screens, its other neighbours fakes or, for the
// toast and the usage events, the real ones on a private home.
struct RegionCaptureNeighbours {
    explicit RegionCaptureNeighbours(platform::ScreenCapture &screens)
        : capture(screens)
    {
    }

    ScreenRegionSelector::Collaborators collaborators() { return collaborators(pasteboard); }
    // Lets a test substitute its own clipboard while the rest still comes from this struct. Texts
    // are handed back untranslated, so a test can compare them with the source strings.
    ScreenRegionSelector::Collaborators collaborators(platform::Pasteboard &clipboard)
    {
        return { .capture = capture,
            .fileDialogs = fileDialogs,
            .pasteboard = clipboard,
            .ocr = ocr,
            .speechPanel = speechPanel,
            .toast = toast,
            .statistics = statistics,
            .mainWindow = mainWindow,
            .localized = [](const QString &text) { return text; } };
    }

    platform::ScreenCapture &capture;
    platform::FakeFileDialogs fileDialogs;
    platform::FakePasteboard pasteboard;
    FakeOcrRequest ocr;
    FakeSpeechPanel speechPanel;
    RVToastManager toast;
    // From here the order of declaration is the order of need: the configuration takes the
    // session, defaults, database and texts, and the statistics take the session and the
    // configuration. Moving one of them up would hand it members that are not yet constructed.
    RVUserInfoData session;
    UserDefaults defaults { makeTemporaryFolder(QStringLiteral("defaults")) + QStringLiteral("/UserDefaults.json") };
    OrvSqliteOperation database { makeTemporaryFolder(QStringLiteral("database"))
        + QStringLiteral("/OrvSqliteDataBase.sqlite") };
    NoInterfaceTexts texts;
    DeviceConfigManger config { session, defaults, database, texts };
    StatisticManager statistics { session, config, QStringLiteral("1.0") };
    FakeMainWindow mainWindow;
};

} // namespace testsupport
