/*
 * Builds the overlay window on demand and changes its icon, prompt and volume picture. Calls
 * allowed from any thread are handed to the main thread through m_timerContext, so the widgets,
 * the picture cache and the timer token are touched there alone. A session runs from
 * showSpeechView, through level and prompt changes, to one of the dismiss calls. At most one
 * delayed hide is pending: showing, hiding or scheduling another cancels it first.
 */
#include "voice/panels/RVSpeechViewShow.h"
#include "base/util/SharedInstance.h"

#include "base/prefs/LanguageManger.h"
#include "base/storage/AppPaths.h"
#include "base/util/AppLog.h"
#include "device/config/DeviceConfigManger.h"
#include "voice/panels/OverlayPromptLabel.h"
#include "voice/panels/VolumeImages.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QThread>
#include <QWidget>

namespace
{

constexpr int IconSize = 54;
constexpr int LoudLevel = 21; // from this level on the image follows it
constexpr int CornerRadius = 10;
constexpr int PromptPixelSize = 17;
const QColor Background(0x29, 0x29, 0x29);

// A frameless strip that paints its own rounded background and never becomes active.
class SpeechWindow : public QWidget
{
public:
    // The flags and WA_ShowWithoutActivating work together: the first refuse focus for the window,
    // the second keeps show() from activating it. Without them the keyboard could leave the
    // application being dictated into.
    SpeechWindow()
        : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus)
    {
        setAttribute(Qt::WA_ShowWithoutActivating);
        // Leaves the pixels outside the rounded corners transparent; paintEvent fills only the
        // rounded shape.
        setAttribute(Qt::WA_TranslucentBackground);
        setFocusPolicy(Qt::NoFocus);
        setFixedSize(RVSpeechViewShow::Width, RVSpeechViewShow::Height);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Background);
        painter.drawRoundedRect(rect(), CornerRadius, CornerRadius);
    }
};

// The last screen whose area holds the point (its right and bottom edges outside, as
// QRect counts them), else the primary screen.
QScreen *screenAt(const QPoint &point)
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    for (auto screen = screens.crbegin(); screen != screens.crend(); ++screen) {
        if ((*screen)->geometry().contains(point))
            return *screen;
    }
    // May be null when no screen is connected, which placeOn accepts.
    return QGuiApplication::primaryScreen();
}

bool isMainThread()
{
    // Without an application object the answer is false, and runOnMainThread queues the work.
    return QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
}

} // namespace

RVSpeechViewShow &RVSpeechViewShow::sharedRVSpeechViewShow()
{
    return SharedInstance<RVSpeechViewShow>::get();
}

RVSpeechViewShow::RVSpeechViewShow(LanguageManger &language, DeviceConfigManger &config)
    : m_language(language)
    , m_config(config)
{
    // Delayed and marshalled hides run on the main thread.
    if (QCoreApplication::instance())
        m_timerContext.moveToThread(QCoreApplication::instance()->thread());
}

RVSpeechViewShow::~RVSpeechViewShow()
{
    // The scheduled hide captures this object, so it must not fire after the destruction.
    invalidateTimer();
}

// Makes the window and its three labels together at the first call. The labels are children of the
// window, so their raw pointers stay valid exactly as long as m_window holds it.
QWidget *RVSpeechViewShow::speechWindow()
{
    if (m_window)
        return m_window.get();
    m_window = std::make_unique<SpeechWindow>();

    m_tipImageView = new QLabel(m_window.get());
    m_tipImageView->setGeometry(0, 0, IconSize, IconSize);
    m_tipImageView->setAlignment(Qt::AlignCenter);
    // The configured name comes without its leading '#'. If the result is no valid colour, the
    // icon keeps a transparent background and the strip shows through.
    const QColor theme(QLatin1Char('#') + m_config.getThemeColorName());
    if (theme.isValid()) {
        QPalette palette = m_tipImageView->palette();
        palette.setColor(QPalette::Window, theme);
        m_tipImageView->setPalette(palette);
        m_tipImageView->setAutoFillBackground(true);
    }

    // Children made later lie above earlier ones, so the prompt, made last and as wide as the
    // strip, is drawn over the icon and the bars.
    m_volumeView = new QLabel(m_window.get());
    m_volumeView->setGeometry(IconSize, 0, VolumeImages::Width, VolumeImages::Height);

    // Over the whole strip, so the prompt sits in its middle; a long one is fitted between
    // the icon and the volume bars.
    m_tipTextView = new OverlayPromptLabel(IconSize, IconSize + VolumeImages::BarsLeft, m_window.get());
    m_tipTextView->setGeometry(0, 0, Width, Height);
    m_tipTextView->setAlignment(Qt::AlignCenter);
    m_tipTextView->setTextFormat(Qt::PlainText);
    QFont font = m_tipTextView->font();
    font.setPixelSize(PromptPixelSize);
    m_tipTextView->setFont(font);
    QPalette palette = m_tipTextView->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    m_tipTextView->setPalette(palette);

    // Gives the window a place even if it is shown before showSpeechView moves it to the mouse's
    // screen.
    placeOn(QGuiApplication::primaryScreen());
    return m_window.get();
}

QLabel *RVSpeechViewShow::tipImageView()
{
    // Called for its effect: it creates the labels if they do not exist yet.
    speechWindow();
    return m_tipImageView;
}

QLabel *RVSpeechViewShow::tipTextView()
{
    speechWindow();
    return m_tipTextView;
}

QLabel *RVSpeechViewShow::volumeView()
{
    speechWindow();
    return m_volumeView;
}

template<typename Work>
void RVSpeechViewShow::runOnMainThread(Work work)
{
    // Work called on the main thread is done when this returns; queued work runs later, in the
    // order it was queued. Queued calls belong to m_timerContext and are dropped when it is
    // destroyed, so they cannot reach a dead overlay.
    if (isMainThread())
        work();
    else
        QMetaObject::invokeMethod(&m_timerContext, std::move(work), Qt::QueuedConnection);
}

void RVSpeechViewShow::showSpeechView(SpeechOverlayMode mode)
{
    invalidateTimer();
    QWidget *window = speechWindow();
    const QString icon = iconName(mode);
    // A mode without an icon sets an empty pixmap, which clears the picture left by the session
    // before.
    m_tipImageView->setPixmap(
        icon.isEmpty() ? QPixmap() : QPixmap(AppPaths::resourcePath(QStringLiteral("images/%1.png").arg(icon))));
    m_tipTextView->setText(prompt(mode));
    // Moved before show(), so the strip does not appear first on the screen of the last session.
    placeOn(screenAt(QCursor::pos()));
    window->show();
    window->raise();
}

void RVSpeechViewShow::dismissWithFinishString(const QString &text, double delaySeconds)
{
    // Comes back through the same method on the main thread, where the rest may touch the labels
    // and the timer.
    if (!isMainThread()) {
        runOnMainThread([this, text, delaySeconds] { dismissWithFinishString(text, delaySeconds); });
        return;
    }
    if (text.isEmpty()) {
        dismiss();
        return;
    }
    tipTextView()->setText(text);
    // Replaces a hide that is already pending, so the delay counts from the latest text. The
    // default of 0.5 seconds becomes 500 ms.
    invalidateTimer();
    m_timer = Scheduler::shared().after(qRound(delaySeconds * 1000), &m_timerContext, [this] {
        // The token is spent once the task runs; cleared here, it is not cancelled again by
        // dismiss.
        m_timer = 0;
        dismiss();
    });
}

void RVSpeechViewShow::dismissSpeechView()
{
    runOnMainThread([this] { dismiss(); });
}

void RVSpeechViewShow::dismissSpeechView(double delaySeconds)
{
    // The prompt stays as it is; only the hide is scheduled. The timer is replaced inside the
    // queued work because m_timer belongs to the main thread.
    runOnMainThread([this, delaySeconds] {
        invalidateTimer();
        m_timer = Scheduler::shared().after(qRound(delaySeconds * 1000), &m_timerContext, [this] {
            m_timer = 0;
            dismiss();
        });
    });
}

void RVSpeechViewShow::changeVolumeLevel(int level)
{
    // The name is worked out on the calling thread, which is fine because volumeImageName uses no
    // state of the object.
    runOnMainThread([this, name = volumeImageName(level)] { setVolumeImage(name); });
}

QString RVSpeechViewShow::volumeImageName(int level)
{
    // Integer division groups levels by tens: 20 gives vol_0, 21 and 29 give vol_2, 57 gives
    // vol_5. No level gives vol_1.
    return QStringLiteral("vol_%1").arg(level >= LoudLevel ? level / 10 : 0);
}

void RVSpeechViewShow::setVolumeImage(const QString &name)
{
    // Levels arrive often and mostly share a picture: 43 and 47 are both vol_4, so the second sets
    // nothing.
    if (name == m_volumeImageName)
        return;
    // Each picture is made once and then kept for the life of the overlay. insert returns an
    // iterator to the new entry, so both paths go on with a valid one.
    auto cached = m_volumeImages.constFind(name);
    if (cached == m_volumeImages.constEnd())
        cached = m_volumeImages.insert(name, VolumeImages::image(name));
    // Creates the window if this is its first use, but does not show it.
    volumeView()->setPixmap(*cached);
    m_volumeImageName = name;
}

void RVSpeechViewShow::changePromptString(const QString &text)
{
    runOnMainThread([this, text] { tipTextView()->setText(text); });
}

QPoint RVSpeechViewShow::getGlobalMouseLocation()
{
    return QCursor::pos();
}

QPoint RVSpeechViewShow::getGlobalKeyboardLocation()
{
    const QPoint location = QCursor::pos();
    // The coordinates are integers; the casts match the %f in the format.
    AppLog("keyboardLoc location: %f %f", static_cast<double>(location.x()), static_cast<double>(location.y()));
    return location;
}

void RVSpeechViewShow::dismiss()
{
    // Cancelled even when the window is already hidden, so an old timer cannot hide a later
    // session. A window never made is not created just to be hidden.
    invalidateTimer();
    if (m_window)
        m_window->hide();
}

bool RVSpeechViewShow::isShowing() const
{
    return m_window && m_window->isVisible();
}

void RVSpeechViewShow::invalidateTimer()
{
    // 0 means that no hide is pending, so calling this twice does no harm.
    if (m_timer != 0)
        Scheduler::shared().cancel(m_timer);
    m_timer = 0;
}

QString RVSpeechViewShow::iconName(SpeechOverlayMode mode) const
{
    switch (mode) {
    case SpeechOverlay::VoiceTyping:
        return QStringLiteral("icon_yy");
    case SpeechOverlay::VoiceSearch:
        return QStringLiteral("icon_ss");
    case SpeechOverlay::VoiceTranslation:
        return QStringLiteral("icon_fy");
    default:
        return QString();
    }
}

QString RVSpeechViewShow::prompt(SpeechOverlayMode mode) const
{
    switch (mode) {
    case SpeechOverlay::VoiceTyping:
        // Typing shows the name of the chosen recognition language, while the other two modes show
        // what they do.
        return m_language.getLanguageName(LanguageManger::AsrLanguages, m_language.audioLanguage());
    case SpeechOverlay::VoiceSearch:
        return m_language.codeName(QStringLiteral("语音搜索"));
    case SpeechOverlay::VoiceTranslation:
        return m_language.codeName(QStringLiteral("语音翻译"));
    default:
        return QString();
    }
}

// Near the bottom-right corner of the screen: RightMargin from its right edge and
// BottomMargin above its bottom edge.
void RVSpeechViewShow::placeOn(const QScreen *screen)
{
    if (!screen)
        return;
    // geometry() is the whole screen, including any part a taskbar or dock covers; BottomMargin is
    // counted from its real lower edge.
    const QRect area = screen->geometry();
    // The window must exist by now. On a 1920 by 1080 screen at the origin the strip goes to x =
    // 1920 - 278 - 10 = 1632 and y = 1080 - 80 - 54 = 946; adding the area's own x and y makes
    // this hold on a second screen too.
    m_window->move(area.x() + area.width() - Width - RightMargin, area.y() + area.height() - BottomMargin - Height);
}
