/*
 * Sets an editable text view over a copy button and filters the text view's key presses, so that a
 * plain Return becomes a callback instead of a line break. The box paints its own background and
 * border through m_look, and each resize places both children anew from the box's size.
 */
#include "translate/window/QueryView.h"

#include "translate/window/ImageButtons.h"
#include "translate/window/TextStrip.h"
#include "ui/appearance/ExcuteLight.h"
#include "ui/kit/ImageButton.h"
#include "ui/kit/TextView.h"
#include "ui/kit/ViewBuilders.h"

#include <QKeyEvent>
#include <QPointer>

namespace
{

constexpr int BorderWidth = 1;
constexpr qreal CornerRadius = 4;

// Qt gives the main Return key and the keypad's Enter different codes; both count.
bool isReturn(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

QueryView::QueryView(QWidget *parent)
    : QWidget(parent)
{
    setup();
}

void QueryView::setup()
{
    m_look.borderWidth = BorderWidth;
    m_look.cornerRadius = CornerRadius;

    m_textView = jx_make<TextView>(this, [this](TextView *view) {
        TextStrip::styleScrolling(*view);
        view->installEventFilter(this);
    });
    const QPointer<QueryView> box(this);
    // With no copyActionBlock set, a click does nothing.
    m_textCopyButton = makeImageButton(this, QStringLiteral("copy"), QStringLiteral("复制"), [box] {
        if (box && box->copyActionBlock)
            box->copyActionBlock(box);
    });

    // Registered after the text view's own colours, so these replace them on every flip.
    excuteLight<QueryView>(
        this, [](QueryView *view) { view->applyColours(Qt::white, hexColour("#EEEEEE"), Qt::black); },
        [](QueryView *view) { view->applyColours(hexColour("#26292C"), hexColour("#464748"), Qt::white); });
}

void QueryView::applyColours(const QColor &background, const QColor &border, const QColor &text)
{
    m_look.background = background;
    m_look.border = border;
    TextStrip::setColours(*m_textView, background, text);
    update();
}

bool QueryView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_textView && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Shift is the only modifier tested, so Ctrl+Return also calls back. The key is swallowed
        // even when no callback is set.
        if (isReturn(key->key()) && !key->modifiers().testFlag(Qt::ShiftModifier)) {
            if (enterActionBlock)
                enterActionBlock(this);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void QueryView::paintEvent(QPaintEvent *)
{
    m_look.paint(*this);
}

// A box of 300 by 136 puts the text view at (1, 1), 298 wide and 136 - 36 - 1 = 99 high, so it
// ends just where the strip begins at 100.
void QueryView::resizeEvent(QResizeEvent *)
{
    // The text view keeps clear of the border so that the border shows all round.
    m_textView->setGeometry(
        BorderWidth, BorderWidth, width() - 2 * BorderWidth, height() - TextStrip::StripHeight - BorderWidth);
    m_textCopyButton->setGeometry(TextStrip::copyButtonFrame(*this));
}
