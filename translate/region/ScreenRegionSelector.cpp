/*
 * Runs a region capture from the shortcut to its result. show grabs the screen and puts a
 * ScreenRegionView with that picture into the panel; a finished drag comes back through
 * finishSelection, which stores the image and puts up the toolbar, whose choice arrives in
 * operaSelectTag. The panel is built once and reused, while the view and toolbar are thrown away
 * at each closing. The captured image outlives them, so an action can close the capture first and
 * work on the image afterwards. Recognition answers come later and are checked against the state
 * at the time of asking.
 */
#include "translate/region/ScreenRegionSelector.h"

#include "base/util/AppLog.h"
#include "base/util/DateTimeText.h"
#include "base/util/SharedInstance.h"
#include "device/stats/StatisticManager.h"
#include "platform/FileDialogs.h"
#include "platform/Pasteboard.h"
#include "platform/ScreenCapture.h"
#include "translate/ports/OcrRequest.h"
#include "translate/ports/SpeechPanel.h"
#include "translate/region/CaptureData.h"
#include "translate/region/RegionGeometry.h"
#include "translate/region/ScreenRegionView.h"
#include "ui/MainWindowAccess.h"
#include "ui/RVToastManager.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

namespace
{

// The upload is kept small; the service reads text well at this quality.
constexpr double uploadQuality = 0.5;
constexpr qint64 noticeSeconds = 2;

// The frames are listed in the order of the screens, so the index found fits both lists. Null when
// there are no screens.
QScreen *screenUnderPointer()
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    QList<QRect> frames;
    for (const QScreen *screen : screens)
        frames << screen->geometry();
    const int index = RegionGeometry::screenIndexFor(QCursor::pos(), frames);
    return index < 0 ? nullptr : screens[index];
}

} // namespace

ScreenRegionSelector &ScreenRegionSelector::sharedScreenRegionSelector()
{
    return SharedInstance<ScreenRegionSelector>::get();
}

ScreenRegionSelector::ScreenRegionSelector(Collaborators collaborators)
    : m_collaborators(std::move(collaborators))
{
}

ScreenRegionSelector::~ScreenRegionSelector() = default;

QWidget &ScreenRegionSelector::mainWindow()
{
    if (!m_mainWindow) {
        // Above every window, docks and panels included, and never given the keyboard:
        // the application the user works in keeps it.
        m_mainWindow = std::make_unique<QWidget>(nullptr,
            Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::X11BypassWindowManagerHint
                | Qt::NoDropShadowWindowHint | Qt::WindowDoesNotAcceptFocus);
        // As the panel gets no keyboard focus, Escape has to come from outside it: LocalEventTool
        // hears the key session-wide and calls hiden.
        m_mainWindow->setAttribute(Qt::WA_ShowWithoutActivating);
        m_mainWindow->setFocusPolicy(Qt::NoFocus);
        m_mainWindow->setObjectName(QStringLiteral("ScreenRegionPanel"));
    }
    return *m_mainWindow;
}

ScreenRegionView &ScreenRegionSelector::scrReView(const QImage &frozenScreen)
{
    // The picture is used only when a view is built; an existing view keeps its own. show
    // therefore drops the old views before it comes here.
    if (!m_scrReView) {
        m_scrReView = new ScreenRegionView(&mainWindow(), frozenScreen);
        // Both callbacks may hold this: the view is a child of the panel, which the selector owns,
        // so it cannot outlive the selector.
        m_scrReView->setCompletion(
            [this](const QImage &image, QPoint start, QPoint end) { finishSelection(image, start, end); });
        m_scrReView->setCancelBlock([this] { hiden(); });
    }
    return *m_scrReView;
}

void ScreenRegionSelector::show()
{
    // Taken before any early return, so a repeated shortcut over an open capture also moves the
    // start of the usage time.
    m_startTimeStr = rv_getCurrentDateString();
    if (!m_collaborators.capture.canGrabScreens()) {
        // Said once per selector, since every press of the shortcut comes through here.
        if (!m_saidUnavailable)
            AppLog("The screen-region capture needs an X11 session: this one (Wayland) shows no application the "
                   "screens");
        m_saidUnavailable = true;
        return;
    }
    QScreen *screen = screenUnderPointer();
    if (!screen)
        return;
    const QRect frame = screen->geometry();
    // Open on this screen already: its frozen screen, selection and toolbar stay as they are.
    if (isShowing() && frame == m_shownScreen)
        return;
    // Open on another one: it starts again on the screen under the pointer, whose picture
    // the old selection has nothing to do with.
    dropSelectionViews();
    // Frozen before the panel is on the screen, so no capture ever holds the panel.
    const QImage frozen = m_collaborators.capture.grabRect(frame);
    // The capture opens all the same: the view paints black without a picture and its cuts are
    // null, which imageUpdate answers with the image error notice.
    if (frozen.isNull())
        AppLog("The screen under the pointer could not be read");
    QWidget &panel = mainWindow();
    panel.setGeometry(frame);
    // The value stays after closing, which is why the comparison above also asks isShowing.
    m_shownScreen = frame;
    ScreenRegionView &view = scrReView(frozen);
    // Placed in the panel's own coordinates, so it starts at 0, 0 even on a screen whose frame
    // starts at x 1920. View, panel and overlay points are then the same.
    view.setGeometry(0, 0, frame.width(), frame.height());
    // A child added to a panel that is already visible stays hidden until shown, as when the
    // capture moves to another screen.
    view.show();
    panel.show();
    panel.raise();
}

void ScreenRegionSelector::hiden()
{
    // mainWindow builds the panel if there is none yet, so an Escape before the first capture has
    // something to hide.
    mainWindow().hide();
    dropSelectionViews();
}

void ScreenRegionSelector::dropSelectionViews()
{
    // Either may be running the handler that called this: they go on the next turn.
    for (QWidget *view : { static_cast<QWidget *>(m_scrReView.data()), static_cast<QWidget *>(m_operaView.data()) })
        if (view) {
            view->hide();
            view->deleteLater();
        }
    // Cleared at once, though the objects live until the event loop deletes them: the next show
    // must see no view and build one with the new picture.
    m_scrReView = nullptr;
    m_operaView = nullptr;
}

bool ScreenRegionSelector::isShowing() const
{
    return m_mainWindow && m_mainWindow->isVisible();
}

// The view stays open after a drag, so this can run several times in one capture. Image, points
// and toolbar are replaced together, which keeps the toolbar acting on the selection on display. A
// drag too small to cut does not come here.
void ScreenRegionSelector::finishSelection(const QImage &image, QPoint start, QPoint end)
{
    m_capImage = image;
    m_startPoint = start;
    m_endPoint = end;
    if (m_operaView) {
        m_operaView->hide();
        m_operaView->deleteLater();
        m_operaView = nullptr;
    }
    createOperaView();
}

void ScreenRegionSelector::createOperaView()
{
    QWidget &panel = mainWindow();
    m_operaView = new ScreenshotOperaView(&panel, this);
    // The points are in the view's coordinates, which fit the panel because the view fills it from
    // its top-left corner.
    m_operaView->setGeometry(RegionGeometry::toolbarRect({ m_startPoint, m_endPoint }, panel.size()));
    m_operaView->show();
    m_operaView->raise();
}

// All four choices end the capture; a tag outside them does nothing.
void ScreenRegionSelector::operaSelectTag(int tag)
{
    switch (tag) {
    case ScreenshotOperaView::Recognise:
        imageUpdate();
        break;
    case ScreenshotOperaView::Save:
        saveImage();
        break;
    case ScreenshotOperaView::Close:
        hiden();
        break;
    case ScreenshotOperaView::Copy:
        copyImage();
        break;
    default:
        break;
    }
}

void ScreenRegionSelector::imageUpdate()
{
    // Closing drops the views but not m_capImage, which is compressed below.
    hiden();
    // The user has moved on from every region recognised before this one.
    const quint64 recognition = ++m_recognition;
    RVToastManager &toast = m_collaborators.toast;
    // Replaced or hidden on each way out of the newest recognition. An older one leaves it alone,
    // since by then it belongs to the newer request.
    toast.showText(m_collaborators.localized(QStringLiteral("正在识别,请稍后...")));
    const QString image = QString::fromLatin1(CaptureData::compressImage(m_capImage, uploadQuality).toBase64());
    // A null image, or one that could not be encoded, gives no bytes and so an empty string; the
    // service is not asked.
    if (image.isEmpty()) {
        toast.showText(m_collaborators.localized(QStringLiteral("image error")), noticeSeconds);
        return;
    }
    // The callbacks hold a weak pointer, so they do not keep the marker alive. They test it before
    // anything else, because every later step reads members of this object.
    const std::weak_ptr<int> alive = m_alive;
    // Read when asking and compared when the answer comes: a mark of 4 now and 5 then means a
    // voice press took the panel in between, and the text is dropped.
    const quint64 voicePressMark = m_collaborators.speechPanel.voicePressMark();
    m_collaborators.ocr.recognizeText(
        image,
        [this, alive, recognition, voicePressMark](const QJsonObject &reply) {
            if (alive.expired() || !isNewestRecognition(recognition))
                return;
            if (m_collaborators.speechPanel.voicePressMark() != voicePressMark) {
                AppLog("The recognised text is dropped: a voice press has taken the speech panel since");
                m_collaborators.toast.hidden();
                return;
            }
            translatoras(reply);
        },
        [this, alive, recognition](const HttpError &) {
            // A failure shows no message, it just ends the waiting notice. The order matters: the
            // second test reads a member, so it must not run once the selector has gone.
            if (!alive.expired() && isNewestRecognition(recognition))
                m_collaborators.toast.hidden();
        });
}

bool ScreenRegionSelector::isNewestRecognition(quint64 recognition) const
{
    // With a second capture sent while the first is still out, m_recognition is 2: the answer
    // numbered 1 is dropped and the one numbered 2 goes on, whichever comes first.
    if (recognition == m_recognition)
        return true;
    AppLog("The recognition of an earlier capture is dropped: a later one was asked for");
    return false;
}

void ScreenRegionSelector::translatoras(const QJsonObject &reply)
{
    const QString text = CaptureData::recognisedText(reply);
    // Nothing found gets a short notice, leaves the speech panel alone and is not counted as a
    // use.
    if (text.isEmpty()) {
        m_collaborators.toast.showText(m_collaborators.localized(QStringLiteral("识别内容为空")), noticeSeconds);
        return;
    }
    m_collaborators.toast.hidden();
    m_collaborators.speechPanel.showTextForTranslation(SpeechPanel::TextSource::ScreenRegion, text);
    functionStatistics();
}

// Called once the text has gone to the speech panel. The time runs from the latest show to now, so
// it includes the drag and the wait for the service.
void ScreenRegionSelector::functionStatistics()
{
    const QString end = rv_getCurrentDateString();
    m_collaborators.statistics.deviceStatisticWtihState(StatisticManager::Function,
        {
            { QStringLiteral("pavex_stat_function"), QStringLiteral("截屏翻译") },
            { QStringLiteral("pavex_data_start"), m_startTimeStr },
            { QStringLiteral("pavex_data_end"), end },
            { QStringLiteral("pavex_data_duration"), timeIntervalBetweenTimeString(m_startTimeStr, end) },
        });
}

void ScreenRegionSelector::saveImage()
{
    // The panel lies above every window and would cover the save dialog, so it goes first.
    hiden();
    platform::FileDialogRequest request;
    request.nameFilters = { QStringLiteral("Images (*.png *.jpg *.jpeg)") };
    request.defaultSuffix = QStringLiteral("png");
    request.parent = m_collaborators.mainWindow.mainWindow();
    // The image is captured by value and this is not captured at all: a later capture does not
    // change what is saved, and the answer does not need the selector. No path means no file is
    // written.
    m_collaborators.fileDialogs.chooseSavePath(request, [image = m_capImage](const std::optional<QString> &path) {
        if (path && !CaptureData::writeImageFile(image, *path))
            AppLog("The captured image could not be written to %s", qPrintable(*path));
    });
}

void ScreenRegionSelector::copyImage()
{
    m_collaborators.pasteboard.clearContents();
    // The image goes out as it was cut from the frozen screen, without the JPEG compression used
    // for the upload.
    m_collaborators.pasteboard.writeImage(m_capImage);
    hiden();
}
