/*
 * Builds one frameless dark window with a centred label and reuses it for every notice. Both
 * showText overloads go through present, which replaces the text and shows the window; the timed
 * one also records the higher level and schedules a hide. A scheduled hide carries nothing that
 * ties it to its text, so it acts on whatever is up when it fires.
 */
#include "ui/RVToastManager.h"
#include "base/util/SharedInstance.h"

#include "base/util/Scheduler.h"
#include "ui/kit/TextColour.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <limits>

namespace
{

constexpr QSize ToastSize(200, 100);
constexpr int CornerRadius = 8;
constexpr int TextMargin = 12;

// A translucent, frameless window that paints its own rounded dark background.
class ToastWindow : public QWidget
{
public:
    ToastWindow()
        : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus)
    {
        setAttribute(Qt::WA_ShowWithoutActivating);
        // Leaves the corners outside the rounded rectangle see-through; paintEvent fills only the
        // inside.
        setAttribute(Qt::WA_TranslucentBackground);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, qRound(0.8 * 255)));
        painter.drawRoundedRect(rect(), CornerRadius, CornerRadius);
    }
};

// The clamp comes before the multiplication so that the product fits an int: the cap is 2147483647
// / 1000 = 2147483 seconds, or 2147483000 ms, and a negative count becomes 0.
int delayMs(qint64 seconds)
{
    constexpr qint64 Longest = std::numeric_limits<int>::max() / 1000;
    return int(std::clamp<qint64>(seconds, 0, Longest) * 1000);
}

} // namespace

RVToastManager &RVToastManager::sharedRVToastManager()
{
    return SharedInstance<RVToastManager>::get();
}

RVToastManager::RVToastManager()
    : m_window(std::make_unique<ToastWindow>())
{
    m_window->setFixedSize(ToastSize);
    // Half the toast is taken off the centre: a centre at (960, 540) puts the top left corner at
    // (860, 490). Without a primary screen the window keeps its default position.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        m_window->move(screen->availableGeometry().center() - QPoint(ToastSize.width() / 2, ToastSize.height() / 2));

    // A label rather than a button, so that a long text wraps inside the toast.
    m_textBtn = new QLabel(m_window.get());
    m_textBtn->setAlignment(Qt::AlignCenter);
    m_textBtn->setWordWrap(true);
    m_textBtn->setTextFormat(Qt::PlainText);
    QFont font = m_textBtn->font();
    font.setPixelSize(16);
    font.setWeight(QFont::Medium);
    m_textBtn->setFont(font);
    setTextColour(m_textBtn, Qt::white);

    auto *layout = new QVBoxLayout(m_window.get());
    layout->setContentsMargins(TextMargin, TextMargin, TextMargin, TextMargin);
    layout->addWidget(m_textBtn);
}

RVToastManager::~RVToastManager() = default;

void RVToastManager::showText(const QString &text)
{
    present(text);
}

void RVToastManager::showText(const QString &text, qint64 seconds)
{
    present(text);
    // Only the number changes here; the window flags set at construction already ask for a place
    // on top.
    m_level = StatusBarLevel;
    Scheduler::shared().after(delayMs(seconds), m_window.get(), [this] { hidden(); });
}

void RVToastManager::hidden()
{
    m_window->hide();
}

void RVToastManager::present(const QString &text)
{
    m_textBtn->setText(text);
    // Shown and raised, never activated: the keyboard stays where the user is typing.
    m_window->show();
    m_window->raise();
}
