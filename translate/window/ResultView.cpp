/*
 * Shows one of three contents in a rounded box: a plain result, a word result, or a state text
 * with an optional link. Both result views live as long as the box and are swapped by changing
 * their parent, so parentage is the only record of which one is up, and mountedResultView reads it
 * for placing and for heights. Each refresh takes down the other content, places its own and calls
 * updateGeometry, so that the surrounding layout asks for the height again.
 */
#include "translate/window/ResultView.h"

#include "base/util/AppLog.h"
#include "translate/window/LinkButton.h"
#include "translate/window/NormalResultView.h"
#include "translate/window/WordResultView.h"
#include "ui/appearance/ExcuteLight.h"
#include "ui/kit/TextColour.h"
#include "ui/kit/ViewBuilders.h"

#include <QLabel>
#include <QPainterPath>

namespace
{

constexpr int FontPixels = 14;
constexpr int Margin = 12;
constexpr int LinkGap = 5;
// The link's title starts this much left of the state text, so the two line up.
constexpr int LinkShift = 2;
constexpr qreal CornerRadius = 4;

} // namespace

// Both result views start without a parent, so neither counts as mounted until the first result.
ResultView::ResultView(QWidget *parent)
    : QWidget(parent)
    , m_normalResultView(std::make_unique<NormalResultView>())
    , m_wordResultView(std::make_unique<WordResultView>())
{
    setup();
}

// The result views go before the widget's own children: each leaves this view on its way.
ResultView::~ResultView() = default;

void ResultView::setup()
{
    m_look.cornerRadius = CornerRadius;
    // Layouts call heightForWidth only when the size policy says the height depends on the width.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);

    m_stateTextField = jx_make<QLabel>(this, [](QLabel *label) {
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        QFont font = label->font();
        font.setPixelSize(FontPixels);
        label->setFont(font);
    });
    m_actionButton = new LinkButton(QString(), FontPixels, hexColour("#007AFF"), this);
    m_actionButton->hide();
    connect(m_actionButton, &LinkButton::clicked, this, &ResultView::clickAction);

    excuteLight<ResultView>(
        this,
        [](ResultView *view) {
            view->m_look.background = hexColour("#EEEEEE");
            setTextColour(view->m_stateTextField, hexColour("#333333"));
            view->update();
        },
        [](ResultView *view) {
            view->m_look.background = hexColour("#333435");
            setTextColour(view->m_stateTextField, Qt::white);
            view->update();
        });
}

void ResultView::refreshWithResult(const TranslateResult &result)
{
    m_stateTextField->hide();
    m_stateTextField->clear();
    m_actionButton->hide();
    m_actionButton->setText(QString());

    // A word result takes precedence: normalResults are not shown when both are present.
    if (result.wordResult) {
        // The other view has to leave first, since mountedResultView would return the normal view
        // if both were children.
        unmount(*m_normalResultView);
        mount(*m_wordResultView);
        m_wordResultView->refreshWithResult(result);
    } else {
        unmount(*m_wordResultView);
        mount(*m_normalResultView);
        m_normalResultView->refreshWithStrings(result.normalResults);
    }
    // Placed here because a box that keeps its size gets no resizeEvent to do it.
    mountedResultView()->setGeometry(rect());
    updateGeometry();
}

void ResultView::refreshWithStateString(const QString &state)
{
    refreshWithStateString(state, QString(), {});
}

// The title decides whether there is a link: with an empty one the action is dropped, even if one
// was passed.
void ResultView::refreshWithStateString(const QString &state, const QString &actionTitle, std::function<void()> action)
{
    unmount(*m_normalResultView);
    unmount(*m_wordResultView);
    m_stateTextField->setText(state);
    m_stateTextField->show();
    if (!actionTitle.isEmpty()) {
        m_actionButton->setText(actionTitle);
        m_actionButton->show();
        actionBlock = std::move(action);
        m_actionButtonBottomActive = true;
    } else {
        m_actionButton->hide();
        actionBlock = nullptr;
        m_actionButtonBottomActive = false;
    }
    // Both frames are worked out from the label's text and the link's title, so these must be set
    // before.
    m_stateTextField->setGeometry(stateTextFrame(width()));
    m_actionButton->setGeometry(actionButtonFrame(width()));
    updateGeometry();
}

void ResultView::clickAction()
{
    AppLog("点击 action");
    if (actionBlock)
        actionBlock();
}

void ResultView::mount(QWidget &view)
{
    if (view.parentWidget() != this)
        view.setParent(this);
    // setParent hides a widget, so it has to be shown again after each move into the box.
    view.show();
}

// Hidden because a widget without a parent would be a window of its own. Without a parent, its
// unique_ptr is also its sole owner.
void ResultView::unmount(QWidget &view)
{
    view.hide();
    view.setParent(nullptr);
}

QWidget *ResultView::mountedResultView() const
{
    if (m_normalResultView->parentWidget() == this)
        return m_normalResultView.get();
    if (m_wordResultView->parentWidget() == this)
        return m_wordResultView.get();
    return nullptr;
}

QRect ResultView::stateTextFrame(int width) const
{
    // At width 304 the text gets 280, starting at (12, 12); below 24 it gets 0 rather than a
    // negative width.
    const int textWidth = std::max(0, width - 2 * Margin);
    return QRect(Margin, Margin, textWidth, m_stateTextField->heightForWidth(textWidth));
}

QRect ResultView::actionButtonFrame(int width) const
{
    const QRect state = stateTextFrame(width);
    // QRect's bottom is its last row, hence the 1. A state text 20 high covers rows 12 to 31, so
    // the link starts at y = 31 + 1 + 5 = 37 and x = 10.
    return QRect(QPoint(state.left() - LinkShift, state.bottom() + 1 + LinkGap), m_actionButton->sizeHint());
}

int ResultView::heightForWidth(int width) const
{
    // A mounted result settles the height alone, so a link flag left from an earlier state does
    // not count. The plain view has no height for width; its fixed height is also its minimum and
    // serves here.
    if (const QWidget *result = mountedResultView())
        return result->hasHeightForWidth() ? result->heightForWidth(width) : result->minimumHeight();
    // With a state text 20 high and no link, the height is 31 + 1 + 12 = 44. A link 17 high ends
    // at row 53 and makes it 66.
    const int bottom = m_actionButtonBottomActive ? actionButtonFrame(width).bottom() : stateTextFrame(width).bottom();
    return bottom + 1 + Margin;
}

QSize ResultView::sizeHint() const
{
    // Before the first layout the width is 0, for which the text would wrap far too high, so the
    // default hint's width stands in.
    const int hintWidth = width() > 0 ? width() : QWidget::sizeHint().width();
    return QSize(hintWidth, heightForWidth(hintWidth));
}

QSize ResultView::minimumSizeHint() const
{
    // Width 0 lets a layout narrow the box freely, while the height keeps the content at its
    // current width from being cut.
    return QSize(0, heightForWidth(width()));
}

void ResultView::paintEvent(QPaintEvent *)
{
    m_look.paint(*this);
}

void ResultView::resizeEvent(QResizeEvent *)
{
    QPainterPath rounded;
    rounded.addRoundedRect(QRectF(rect()), CornerRadius, CornerRadius);
    // Children are cut to the rounded corners too.
    setMask(QRegion(rounded.toFillPolygon().toPolygon()));
    if (QWidget *result = mountedResultView())
        result->setGeometry(rect());
    m_stateTextField->setGeometry(stateTextFrame(width()));
    m_actionButton->setGeometry(actionButtonFrame(width()));
}
