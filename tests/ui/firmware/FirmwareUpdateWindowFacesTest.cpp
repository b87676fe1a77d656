/*
 * Shows the real firmware update window over fake device links and checks what a user would see:
 * that the texts fit in each shipped language, that showing it again picks up a changed language,
 * and that it leaves the keyboard focus alone. makeWindow() builds the controller and showOffer()
 * shows it and downloads a served image. From there the tests call the controller's engine
 * callbacks themselves, so no flashing takes place. The language field is shared with the window
 * through a lookup function, so setting it affects the next lookup.
 */
#include "base/prefs/LocalizedStringTables.h"
#include "base/session/RVUserInfoData.h"
#include "base/storage/AppPaths.h"
#include "base/storage/ServiceSettings.h"
#include "device/ble/BluetoothManager.h"
#include "device/ble/BluetoothService.h"
#include "device/firmware/OTAManagerTest.h"
#include "device/usb/UsbManager.h"
#include "platform/fake/FakeBleCentral.h"
#include "platform/fake/FakeHidBackend.h"
#include "tests/device/firmware/ScriptedFlashDevice.h"
#include "tests/device/protocol/NullParserNeighbours.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/X11Windows.h"
#include "tests/ui/firmware/FakeLinksFirmwareStack.h"
#include "tests/ui/firmware/FirmwareWindowRig.h"
#include "ui/firmware/AppUpdateWindowController.h"

#include <QDir>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QWindow>

#include <gtest/gtest.h>

namespace
{

using testsupport::FirmwareWindowRig;

// What the window shows as words, with the widget that shows it.
QList<std::pair<QString, const QWidget *>> shownTexts(const QWidget &window)
{
    // The title comes first, paired with the window itself, so a failure message can name a widget
    // for it too.
    QList<std::pair<QString, const QWidget *>> texts { { window.windowTitle(), &window } };
    for (const QLabel *label : window.findChildren<QLabel *>()) {
        if (label->isVisible() && !label->text().isEmpty())
            texts.append({ label->text(), label });
    }
    // Buttons are added even when hidden or without text, unlike labels. The caller's check for
    // empty text therefore also catches a button that lost its caption.
    for (const QPushButton *button : window.findChildren<QPushButton *>())
        texts.append({ button->text(), button });
    return texts;
}

// The names of the shown widgets whose text does not fit them or that reach out of their parent.
QStringList clippedOrOverflowing(const QWidget &window)
{
    QStringList faults;
    for (const QWidget *widget : window.findChildren<QWidget *>()) {
        if (!widget->isVisible())
            continue;
        // A widget's geometry is given in its parent's coordinates, as is the parent's rect(), so
        // the two compare directly. Touching the edge is fine; one pixel beyond it is a fault.
        if (!widget->parentWidget()->rect().contains(widget->geometry()))
            faults << widget->objectName() + QStringLiteral(" leaves its parent");
        if (const auto *label = qobject_cast<const QLabel *>(widget)) {
            const QFontMetrics metrics(label->font());
            // Measures the text as a single line against the area inside the label's frame and
            // margins: 120 pixels of text in 110 of room is a fault. A word-wrapped label would be
            // reported although it fits, so this suits one-line labels.
            if (metrics.horizontalAdvance(label->text()) > label->contentsRect().width()
                || metrics.height() > label->contentsRect().height())
                faults << label->objectName() + QStringLiteral(" clips \"") + label->text() + QLatin1Char('"');
        }
        if (const auto *button = qobject_cast<const QPushButton *>(widget)) {
            // The size hint covers the caption together with the padding of the current style, so
            // comparing it is stricter than measuring the text.
            if (button->sizeHint().width() > button->width() || button->sizeHint().height() > button->height())
                faults << button->objectName() + QStringLiteral(" clips \"") + button->text() + QLatin1Char('"');
        }
    }
    return faults;
}

void expectNothingClipped(const QWidget &window)
{
    const QStringList faults = clippedOrOverflowing(window);
    EXPECT_TRUE(faults.isEmpty()) << qPrintable(faults.join(QStringLiteral("; ")));
}

// The window over fakes at the device's edge, in the interface language of `language`,
// read from the shipped string tables.
class FirmwareUpdateWindowFaces : public ::testing::Test, protected testsupport::FakeLinksFirmwareStack
{
protected:
    void SetUp() override
    {
        session.mouseInfoItem()->deviceConnectionMode = 1;
        // Shown by the window as the current version; a test below expects it in currentNumLab.
        session.mouseInfoItem()->softwareVersion = QStringLiteral("1.0.3");
    }

    // The controller holds references to the fakes and uses the string tables, so it has to go
    // before them.
    void TearDown() override { controller.reset(); }

    void makeWindow()
    {
        // The lookup captures the fixture and reads language at each call, not once at
        // construction. A text without an entry falls back to the Chinese source.
        controller
            = std::make_unique<AppUpdateWindowController>(AppUpdateWindowController::Collaborators { .engine = engine,
                .usb = usb,
                .bluetooth = bluetooth,
                .bluetoothManager = bluetoothManager,
                .session = session,
                .files = rig.files,
                .settings = ServiceSettings::shared(),
                .mainWindow = rig.home,
                .localized
                = [this](const QString &text) { return tables.localizedString(language, text).value_or(text); } });
    }

    // Shows the window with an offer whose image is on disk.
    void showOffer()
    {
        // Returns once the download is over and the window is exposed, so callers start from a
        // settled offer. The download gets up to 10 s.
        controller->showWindow();
        controller->refreshDatas(
            { { "url", rig.serve(QStringLiteral("/fw/mouse-1.2.10.bin"), testsupport::markedImage(400)) },
                { "version", "1.2.10" } });
        ASSERT_TRUE(testsupport::processEventsUntil([this] { return !controller->isDownloading(); }, 10000));
        ASSERT_TRUE(
            testsupport::processEventsUntil([this] { return controller->window()->windowHandle()->isExposed(); }));
    }

    QWidget &window() { return *controller->window(); }

    void saveScreenshot(const QString &name)
    {
        const QString folder = QStringLiteral(DESKLOOM_TEST_ARTEFACTS);
        QDir().mkpath(folder);
        // Grabbing renders the widget itself, so other windows on the screen do not show up in the
        // picture. The "done" state in English is saved as firmware-window-en-done.png.
        EXPECT_TRUE(window().grab().save(folder + QStringLiteral("/firmware-window-%1.png").arg(name)));
    }

    LocalizedStringTables tables { AppPaths::resourceDirectory() };
    QString language = QStringLiteral("zh-Hans");
    std::unique_ptr<AppUpdateWindowController> controller;
};

TEST_F(FirmwareUpdateWindowFaces, EachStateFitsItsTextsInEachLanguage)
{
    // reach moves the window on from the state before it, so the list order matters: the window is
    // not rebuilt between states.
    struct State {
        const char *name;
        std::function<void(AppUpdateWindowController &, OTAManagerTest &)> reach;
        const char *progress; // the Chinese source text, or the shown text itself
    };
    const QList<State> states = {
        { "offer", [](AppUpdateWindowController &, OTAManagerTest &) {}, "" },
        { "progress",
            [](AppUpdateWindowController &window, OTAManagerTest &engine) {
                // 37.5 must appear with two decimals, as "37.50%".
                window.onOTAUpdateStart(engine);
                window.onOTAUpdateStatusDidChange(engine, 37.5F);
            },
            "37.50%" },
        { "done",
            [](AppUpdateWindowController &window, OTAManagerTest &engine) {
                window.onOTAUpdateStatusDidChange(engine, 100.0F);
                window.onOTAUpdateStatusCompletion(engine);
            },
            "升级完成" },
    };
    for (const QString &folder : tables.folderNames()) {
        SCOPED_TRACE(qPrintable(folder));
        // Set before the window is made, so that its first texts are already in this language.
        language = folder;
        makeWindow();
        showOffer();
        // Measured once with the offer showing and compared after each state, so a longer text may
        // not stretch the window.
        const QSize offerSize = window().size();
        for (const State &state : states) {
            SCOPED_TRACE(state.name);
            state.reach(*controller, engine);
            // Gives pending layout and paint events time to run before sizes are measured.
            testsupport::processEventsFor(50);
            // The percentage is not a source text, so the lookup has to hand it back unchanged for
            // this to hold. When the lookup has no value, an empty label is expected.
            EXPECT_EQ(FirmwareWindowRig::text(window(), "progressLab"),
                tables.localizedString(folder, QString::fromUtf8(state.progress)).value_or(QString()));
            expectNothingClipped(window());
            EXPECT_EQ(window().size(), offerSize) << "the window keeps its size while an update runs";
            saveScreenshot(folder + QLatin1Char('-') + QLatin1String(state.name));
        }
        EXPECT_EQ(FirmwareWindowRig::text(window(), "nowNumLab"), QStringLiteral("1.2.10"));
        EXPECT_EQ(FirmwareWindowRig::text(window(), "currentNumLab"), QStringLiteral("1.0.3"));
        // Ends this window before the next language, which must start again from a new offer and
        // not from "done".
        controller.reset();
    }
}

// A window made once and shown again after the interface language changed speaks the new
// language; no Chinese is left in a language written without Chinese characters.
TEST_F(FirmwareUpdateWindowFaces, ShowingAgainSpeaksTheInterfaceLanguageOfTheMoment)
{
    const QRegularExpression han(QStringLiteral("\\p{Han}"));
    makeWindow();
    showOffer();
    // Puts the window in its finished state, so the progress label holds a text that has to change
    // language as well.
    controller->onOTAUpdateStatusCompletion(engine);
    for (const QString &folder : QStringList { "en", "es", "vi", "zh-Hant" }) {
        SCOPED_TRACE(qPrintable(folder));
        ASSERT_TRUE(tables.hasFolder(folder));
        // The language changes before the window is cancelled and shown again, because the lookups
        // of that showing read it.
        language = folder;
        controller->cancelAction();
        controller->showWindow();
        for (const auto &[text, widget] : shownTexts(window())) {
            EXPECT_FALSE(text.isEmpty()) << qPrintable(widget->objectName());
            // Traditional Chinese is written in Han characters, so the search for leftovers would
            // fail there on correct text.
            if (folder != QLatin1String("zh-Hant")) {
                EXPECT_FALSE(text.contains(han)) << qPrintable(widget->objectName() + QLatin1Char(' ') + text);
            }
        }
        EXPECT_EQ(FirmwareWindowRig::text(window(), "progressLab"),
            tables.localizedString(folder, "升级完成").value_or(QString()));
        expectNothingClipped(window());
    }
    // Relies on zh-Hant being the last folder in the loop; adding one after it would change the
    // expected title.
    EXPECT_EQ(FirmwareWindowRig::text(window(), "titleLab"), QStringLiteral("韌體升級"));
}

TEST_F(FirmwareUpdateWindowFaces, ShowingKeepsTheKeyboardWhereTheUserTypes)
{
    QWidget target;
    target.setWindowTitle(QStringLiteral("the application the user types into"));
    target.resize(300, 200);
    target.show();
    target.activateWindow();
    // Without confirmed focus on the target first, the comparison at the end would say nothing
    // about the update window.
    ASSERT_TRUE(
        testsupport::processEventsUntil([&] { return QGuiApplication::focusWindow() == target.windowHandle(); }));

    makeWindow();
    showOffer();
    // A focus change reaches the application as an event from the window system, so it gets 300 ms
    // to show up.
    testsupport::processEventsFor(300);
    EXPECT_TRUE(window().isVisible());
    EXPECT_EQ(QGuiApplication::focusWindow(), target.windowHandle());
    const testsupport::X11Windows x11;
    ASSERT_TRUE(x11.isOpen());
    // By the window manager conventions, a user time of zero asks that the window not be activated
    // when it is mapped. If the property is absent, -1 takes its place and the test fails.
    EXPECT_EQ(x11.focusHints(window().winId()).userTime.value_or(-1), 0L) << "a window manager does not activate it";
}

} // namespace
