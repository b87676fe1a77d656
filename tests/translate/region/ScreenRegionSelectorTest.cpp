/*
 * Runs the region selector from opening to the end of each toolbar action, with fakes for the
 * screen picture, recognition, dialogs, clipboard, toast and speech panel. A drag on the selection
 * view yields an image and a toolbar; a tag passed to operaSelectTag then sends that image to one
 * of the fakes. The recognition fake keeps its callbacks until a test calls them, so answers can
 * come late, out of order or after the selector is gone. Time moves only when a test advances the
 * manual scheduler, which makes the logged times exact.
 */
#include "translate/region/ScreenRegionSelector.h"
#include "base/util/DateTimeText.h"
#include "platform/fake/FakeScreenCapture.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/ManualScheduler.h"
#include "tests/support/StdoutCapture.h"
#include "tests/support/TestEnvironment.h"
#include "tests/translate/region/RegionCaptureNeighbours.h"
#include "translate/region/ScreenRegionView.h"

#include <QDir>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QLabel>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace
{

// Text that does not parse becomes an empty object without an error, so a typing mistake in a
// literal looks like a reply without words.
QJsonObject json(const char *text)
{
    return QJsonDocument::fromJson(text).object();
}

// The capture over a screen of one colour, its neighbours fakes.
class ScreenRegionSelectorTest : public ::testing::Test
{
protected:
    // Closes the capture while the fakes it refers to still exist; the members are destroyed only
    // after this body.
    ~ScreenRegionSelectorTest() override { selector.hiden(); }

    // Opens the capture and drags a rectangle on it, as the mouse would.
    void select(QPoint from, QPoint to)
    {
        // An open capture is kept, so several calls in a row replace the selection on one frozen
        // screen. After an action has closed it, the next call starts a new capture.
        if (!selector.isShowing())
            selector.show();
        QWidget *view = selector.selectionView();
        QTest::mousePress(view, Qt::LeftButton, {}, from);
        // The move names no changed button but has the left one held, as Qt reports a move during
        // a drag. sendEvent delivers it at once, so the view has handled it before the release.
        QMouseEvent move(QEvent::MouseMove, to, view->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, {});
        QCoreApplication::sendEvent(view, &move);
        QTest::mouseRelease(view, Qt::LeftButton, {}, to);
    }

    QString toastText() const { return neighbours.toast.textBtn() ? neighbours.toast.textBtn()->text() : QString(); }
    // Counts among the panel's children because operaView() names just one bar: an older one left
    // visible would go unnoticed there.
    qsizetype shownToolbars() const
    {
        const QList<ScreenshotOperaView *> toolbars = selector.panel()->findChildren<ScreenshotOperaView *>();
        return std::count_if(toolbars.begin(), toolbars.end(), [](const QWidget *bar) { return !bar->isHidden(); });
    }
    bool toastShown() const { return neighbours.toast.window() && neighbours.toast.window()->isVisible(); }

    // The order of the members counts: the scheduler is installed before the selector is built,
    // and the selector is built from neighbours that refer to the fake screens. Destruction runs
    // the other way, so the selector goes first.
    testsupport::ManualScheduler scheduler;
    testsupport::ScopedScheduler scoped { scheduler };
    platform::FakeScreenCapture screens;
    testsupport::RegionCaptureNeighbours neighbours { screens };
    ScreenRegionSelector selector { neighbours.collaborators() };
};

TEST_F(ScreenRegionSelectorTest, ShowTwiceThenHideTwice)
{
    selector.hiden();
    EXPECT_FALSE(selector.isShowing()) << "hiding with nothing open is harmless";

    selector.show();
    // Start times are texts in whole seconds, so 1.5 seconds are enough to make the second show's
    // text differ from the first's.
    scheduler.advance(1500);
    selector.show();
    EXPECT_TRUE(selector.isShowing());
    EXPECT_EQ(selector.startTimeStr(), rv_getCurrentDateString()) << "the second show starts the time again";
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(selector.panel()->geometry(), screen);
    // The panel sits in desktop coordinates, the view in those of the panel, hence its origin at
    // (0, 0).
    EXPECT_EQ(selector.selectionView()->geometry(), QRect(QPoint(0, 0), screen.size()));
    // Two shows, one entry: a show while the capture is open on the same screen takes no second
    // picture.
    EXPECT_EQ(screens.grabbedRects, QList<QRect> { screen }) << "the screen is frozen once, before the panel shows";

    selector.hiden();
    selector.hiden();
    EXPECT_FALSE(selector.isShowing());
    EXPECT_EQ(selector.selectionView(), nullptr);
}

TEST_F(ScreenRegionSelectorTest, WhereTheScreensCannotBeReadItOpensNothingAndSaysSoOnce)
{
    screens.screens = false;
    // Captures the output from before the first show, so that the count covers both attempts.
    testsupport::StdoutCapture log;

    selector.show();
    selector.show();

    EXPECT_FALSE(selector.isShowing());
    EXPECT_TRUE(screens.grabbedRects.isEmpty());
    EXPECT_EQ(log.text().count(QStringLiteral("needs an X11 session")), 1) << qPrintable(log.text());
}

TEST_F(ScreenRegionSelectorTest, AFinishedDragLeavesItsImageAndOneToolbarAndAClickChangesNothing)
{
    select({ 100, 100 }, { 300, 200 });
    ASSERT_NE(selector.operaView(), nullptr);
    EXPECT_EQ(selector.capImage().size(), QSize(199, 99));
    EXPECT_EQ(selector.operaView()->geometry(), QRect(140, 202, 160, 40));

    // This replaces the first selection: 500 - 400 - 1 = 99 wide and 500 - 300 - 1 = 199 high,
    // with the bar at 500 - 160 = 340 and 500 + 2 = 502.
    select({ 400, 300 }, { 500, 500 });
    select({ 600, 600 }, { 600, 600 });
    // One point wide, so 701 - 700 - 1 = 0 columns remain and the drag counts for nothing despite
    // its height of 300.
    select({ 700, 600 }, { 701, 900 });
    // One pass of the event loop lets work posted by the selections run before the bars are
    // counted.
    testsupport::processEventsFor(0);
    EXPECT_EQ(selector.capImage().size(), QSize(99, 199)) << "the last selection, not the click or the thin drag";
    EXPECT_EQ(shownToolbars(), 1);
    EXPECT_EQ(selector.operaView()->geometry(), QRect(340, 502, 160, 40));
    EXPECT_TRUE(selector.isShowing()) << "a click does not close it";

    QTest::mouseClick(selector.selectionView(), Qt::RightButton, {}, QPoint(50, 50));
    EXPECT_FALSE(selector.isShowing()) << "a right click does";
}

TEST_F(ScreenRegionSelectorTest, RecognitionSendsAHalfQualityJpegAndShowsTheLinesInThePanel)
{
    select({ 100, 100 }, { 300, 200 });
    // The capture was opened at 09:07:41 on the manual clock; these three seconds become the end
    // time and the duration checked below.
    scheduler.advance(3000);
    selector.operaSelectTag(ScreenshotOperaView::Recognise);

    EXPECT_FALSE(selector.isShowing());
    EXPECT_TRUE(toastShown());
    EXPECT_EQ(toastText(), QStringLiteral("正在识别,请稍后..."));
    ASSERT_EQ(neighbours.ocr.calls.size(), 1);
    const QString image = neighbours.ocr.calls[0].image;
    // The base64 text has to be one unbroken line.
    EXPECT_FALSE(image.contains(QLatin1Char('\n')));
    QImage decoded;
    // Naming the format makes the load fail for anything but a JPEG, where Qt would otherwise
    // detect the type itself.
    ASSERT_TRUE(decoded.loadFromData(QByteArray::fromBase64(image.toLatin1()), "JPEG"));
    EXPECT_EQ(decoded.size(), QSize(199, 99));

    // Starts after the request was sent, so the event found below was logged by the answer.
    testsupport::StdoutCapture log;
    neighbours.ocr.calls[0].success(json(R"({"words_result":[{"words":"one"},{"words":"two"},{"words":"three"}]})"));

    EXPECT_FALSE(toastShown());
    ASSERT_EQ(neighbours.speechPanel.shown.size(), 1);
    EXPECT_EQ(neighbours.speechPanel.shown[0].first, SpeechPanel::TextSource::ScreenRegion);
    // A newline follows each recognised line, the last one included.
    EXPECT_EQ(neighbours.speechPanel.shown[0].second, QStringLiteral("one\ntwo\nthree\n"));
    const QRegularExpression event(QStringLiteral("pavex_event_function - (\\{.*\\})"));
    const QRegularExpressionMatch logged = event.match(log.text());
    ASSERT_TRUE(logged.hasMatch()) << qPrintable(log.text());
    const QJsonObject fields = QJsonDocument::fromJson(logged.captured(1).toUtf8()).object();
    EXPECT_EQ(fields.value("pavex_stat_function").toString(), QStringLiteral("截屏翻译"));
    EXPECT_EQ(fields.value("pavex_data_start").toString(), QStringLiteral("2024-03-05 09:07:41"));
    EXPECT_EQ(fields.value("pavex_data_end").toString(), QStringLiteral("2024-03-05 09:07:44"));
    EXPECT_EQ(fields.value("pavex_data_duration").toDouble(), 3.0);
}

TEST_F(ScreenRegionSelectorTest, NoTextNoImageAndFailuresEndInTheirToasts)
{
    // Without a selection there is no image, so the action ends before a request is made.
    selector.operaSelectTag(ScreenshotOperaView::Recognise);
    EXPECT_EQ(toastText(), QStringLiteral("image error")) << "nothing was selected yet";
    EXPECT_TRUE(neighbours.ocr.calls.isEmpty());

    select({ 100, 100 }, { 300, 200 });
    // An empty word list and an error object without any list end the same way. The selection is
    // made once, since the captured image outlives the closing of the capture and can be sent
    // again.
    for (const char *reply : { R"({"words_result":[],"words_result_num":0})",
             R"({"error_code":110,"error_msg":"Access token invalid or no longer valid"})" }) {
        SCOPED_TRACE(reply);
        selector.operaSelectTag(ScreenshotOperaView::Recognise);
        neighbours.ocr.calls.takeLast().success(json(reply));
        EXPECT_EQ(toastText(), QStringLiteral("识别内容为空"));
        EXPECT_TRUE(toastShown());
    }
    // A transport failure differs from an empty answer: the waiting toast goes away and no other
    // takes its place.
    selector.operaSelectTag(ScreenshotOperaView::Recognise);
    neighbours.ocr.calls.takeLast().failure(HttpError(HttpError::Kind::Transport, QStringLiteral("closed")));
    EXPECT_FALSE(toastShown());
    EXPECT_TRUE(neighbours.speechPanel.shown.isEmpty());
}

// Two recognitions are under way at once, and the answer to the earlier one must neither reach the
// panel nor end the toast of the later one, whichever comes first and whether it succeeds or
// fails.
TEST_F(ScreenRegionSelectorTest, OnlyTheNewestCapturesRecognitionIsShown)
{
    const QJsonObject older = json(R"({"words_result":[{"words":"older"}]})");
    const QJsonObject newer = json(R"({"words_result":[{"words":"newer"}]})");
    const HttpError closed(HttpError::Kind::Transport, QStringLiteral("closed"));
    struct Case {
        const char *name;
        bool olderFails;
        bool olderAnswersFirst;
    };
    for (const Case &c :
        { Case { "older text after the newer", false, false }, Case { "older text before the newer", false, true },
            Case { "older failure while the newer runs", true, true } }) {
        SCOPED_TRACE(c.name);
        neighbours.speechPanel.shown.clear();
        select({ 100, 100 }, { 300, 200 });
        selector.operaSelectTag(ScreenshotOperaView::Recognise);
        // The first recognition closed the capture, so this opens a new one and makes the earlier
        // request out of date.
        select({ 400, 300 }, { 500, 500 });
        selector.operaSelectTag(ScreenshotOperaView::Recognise);
        // Both requests stay pending: asking again does not withdraw the first, so its callbacks
        // can still arrive. Taking both out leaves the list empty for the next row.
        ASSERT_EQ(neighbours.ocr.calls.size(), 2);
        const testsupport::FakeOcrRequest::Call earlier = neighbours.ocr.calls.takeFirst();
        const testsupport::FakeOcrRequest::Call later = neighbours.ocr.calls.takeFirst();
        testsupport::StdoutCapture log;

        const auto answerEarlier = [&] {
            if (c.olderFails)
                earlier.failure(closed);
            else
                earlier.success(older);
        };
        if (c.olderAnswersFirst) {
            answerEarlier();
            EXPECT_TRUE(toastShown()) << "the newer recognition still runs";
            later.success(newer);
        } else {
            later.success(newer);
            answerEarlier();
        }

        ASSERT_EQ(neighbours.speechPanel.shown.size(), 1);
        EXPECT_EQ(neighbours.speechPanel.shown[0].second, QStringLiteral("newer\n"));
        // Expected in all three rows, as dropping an old failure is logged like dropping an old
        // text.
        EXPECT_TRUE(log.text().contains(QStringLiteral("The recognition of an earlier capture is dropped")));
    }
}

// A voice press that took the panel while the recognition ran keeps it: the answer is
// dropped. A press that came and went before the recognition was asked takes nothing.
TEST_F(ScreenRegionSelectorTest, AnAnswerAfterAVoicePressTookThePanelIsDropped)
{
    const QJsonObject answer = json(R"({"words_result":[{"words":"recognised"}]})");
    struct Case {
        const char *name;
        bool pressWhileRecognising;
    };
    for (const Case &c : { Case { "a press while recognising", true }, Case { "a press before asking", false } }) {
        SCOPED_TRACE(c.name);
        neighbours.speechPanel.shown.clear();
        // The count keeps growing over the rows. In the first it is 1 when asked and 2 at the
        // answer, which drops the text; in the second it is 3 both times, and the text is shown.
        // What matters is a change in between, not a count above zero.
        ++neighbours.speechPanel.voicePresses;
        select({ 100, 100 }, { 300, 200 });
        selector.operaSelectTag(ScreenshotOperaView::Recognise);
        ASSERT_TRUE(toastShown());
        if (c.pressWhileRecognising)
            ++neighbours.speechPanel.voicePresses;
        testsupport::StdoutCapture log;

        neighbours.ocr.calls.takeFirst().success(answer);

        EXPECT_FALSE(toastShown());
        const bool dropped = log.text().contains(QStringLiteral("a voice press has taken the speech panel"));
        EXPECT_EQ(dropped, c.pressWhileRecognising);
        EXPECT_EQ(neighbours.speechPanel.shown.size(), c.pressWhileRecognising ? 0 : 1);
    }
}

TEST_F(ScreenRegionSelectorTest, AnAnswerAfterTheSelectorWentIsDropped)
{
    // Declared outside the block so that the callbacks outlive the selector that made them.
    testsupport::FakeOcrRequest::Call call;
    {
        ScreenRegionSelector gone(neighbours.collaborators());
        gone.show();
        QWidget *view = gone.selectionView();
        QTest::mousePress(view, Qt::LeftButton, {}, QPoint(10, 10));
        // A press and a release far enough apart are a selection even without a move between them.
        QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(90, 90));
        gone.operaSelectTag(ScreenshotOperaView::Recognise);
        ASSERT_EQ(neighbours.ocr.calls.size(), 1);
        call = neighbours.ocr.calls.takeFirst();
    }
    // Both callbacks run after the selector's destruction, so neither may rely on it still being
    // there.
    call.success(json(R"({"words_result":[{"words":"late"}]})"));
    call.failure(HttpError(HttpError::Kind::Transport, QStringLiteral("closed")));
    EXPECT_TRUE(neighbours.speechPanel.shown.isEmpty());
}

TEST_F(ScreenRegionSelectorTest, SaveAsksWindowModallyAndWritesTheCaptureCopyPutsItOnTheClipboard)
{
    QWidget mainWindow;
    neighbours.mainWindow.window = &mainWindow;
    const QString folder = testsupport::makeTemporaryFolder(QStringLiteral("saved"));
    // The fake dialog answers inside the request, so the file can be read right after the action
    // without waiting.
    neighbours.fileDialogs.answerAtOnce = true;
    for (const char *name : { "shot.png", "shot.jpg", "" }) {
        SCOPED_TRACE(name);
        select({ 100, 100 }, { 300, 200 });
        // The empty name makes an empty answer, which stands for a cancelled dialog. The capture
        // closes in that case too.
        neighbours.fileDialogs.saveAnswer = *name ? folder + QLatin1Char('/') + QLatin1String(name) : QString();
        selector.operaSelectTag(ScreenshotOperaView::Save);
        EXPECT_FALSE(selector.isShowing());
        ASSERT_FALSE(neighbours.fileDialogs.saveRequests.isEmpty());
        const platform::FileDialogRequest &request = neighbours.fileDialogs.saveRequests.last();
        EXPECT_EQ(request.parent, &mainWindow);
        EXPECT_EQ(request.nameFilters, QStringList { "Images (*.png *.jpg *.jpeg)" });
        EXPECT_EQ(request.defaultSuffix, "png");
        if (*name) {
            EXPECT_EQ(QImage(neighbours.fileDialogs.saveAnswer).size(), QSize(199, 99));
        }
    }
    // Three dialogs, two files: the PNG and the JPEG.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 2) << "cancelling wrote nothing";

    select({ 100, 100 }, { 300, 200 });
    selector.operaSelectTag(ScreenshotOperaView::Copy);
    EXPECT_EQ(neighbours.pasteboard.clears, 1);
    // The captured image can still be read after the copy has closed the capture.
    EXPECT_EQ(neighbours.pasteboard.image, selector.capImage());
    EXPECT_FALSE(selector.isShowing());

    select({ 100, 100 }, { 300, 200 });
    // A number that matches no action must leave the capture open, so Close is still needed to end
    // it.
    selector.operaSelectTag(204);
    EXPECT_TRUE(selector.isShowing()) << "an unknown tag does nothing";
    selector.operaSelectTag(ScreenshotOperaView::Close);
    EXPECT_FALSE(selector.isShowing());
}

} // namespace
