/*
 * Keeps a row of tab buttons in a scroll area and tracks which one is current and which one is
 * highlighted. createTabButtons() fills an empty row, buttonAction() moves the highlight, scrolls
 * and tells the delegate, and removeTabButtons() empties the row for the next list. The current
 * button can outlast its row, so current and highlighted may differ until the next press. A tag
 * minus FirstTag is a position in m_tabs, hidden tabs included.
 */
#include "home/window/HomePageMenuView.h"

#include "device/config/DeviceConfigManger.h"
#include "home/window/HomeImages.h"
#include "home/window/TagButton.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace
{

constexpr int ButtonTop = 8;
constexpr int ButtonHeight = 44;
constexpr int MinimumWidth = 90;

// Shared by titleWidth() and the buttons, so the measured width fits the text as it is shown.
QFont tabFont()
{
    QFont font = QApplication::font();
    font.setPointSizeF(15);
    return font;
}

const QString HighlightStyle = QStringLiteral(
    "QPushButton { border: none; border-radius: 10px; color: white; padding: 0;"
    " background: qlineargradient(x1: 0, y1: 0.5, x2: 1, y2: 0.5, stop: 0 #9184FF, stop: 1 #4E88FF); }");
const QString PlainStyle = QStringLiteral(
    "QPushButton { border: none; border-radius: 10px; color: black; padding: 0; background: #F3F3F3; }");

} // namespace

HomePageMenuView::HomePageMenuView(DeviceConfigManger &config, QWidget *parent)
    : QWidget(parent)
    , m_config(config)
    , m_scrollView(new QScrollArea(this))
    , m_contentView(new QWidget)
    , m_scrollAnimation(new QPropertyAnimation(m_scrollView->horizontalScrollBar(), "value", this))
{
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    m_contentView->setAutoFillBackground(true);
    m_contentView->setPalette(white);
    m_contentView->setGeometry(0, 0, 1500, 100);

    m_scrollView->setGeometry(0, 0, 815, 100);
    m_scrollView->setFrameShape(QFrame::NoFrame);
    m_scrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The content keeps its own width and may be wider than the viewport, which is what makes the
    // row scroll.
    m_scrollView->setWidgetResizable(false);
    m_scrollView->setWidget(m_contentView);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scrollView);
}

HomePageMenuView::~HomePageMenuView() = default;

qreal HomePageMenuView::titleWidth(const QString &title)
{
    return QFontMetricsF(tabFont()).boundingRect(QRectF(0, 0, 1000, 2000), Qt::AlignLeft, title).width();
}

TagButton *HomePageMenuView::buttonWithTag(int tag) const
{
    for (QObject *child : m_contentView->children()) {
        auto *button = dynamic_cast<TagButton *>(child);
        if (button && button->tag() == tag)
            return button;
    }
    return nullptr;
}

void HomePageMenuView::createTabButtons(const QList<DeviceConfigModel> &tabs)
{
    // A filled row is left as it is, list included: a new list takes effect only after
    // removeTabButtons().
    if (!m_contentView->children().isEmpty())
        return;
    m_tabs = tabs;
    int right = 0;
    TagButton *first = nullptr;
    for (qsizetype i = 0; i < tabs.size(); ++i) {
        const DeviceConfigModel &tab = tabs[i];
        // Skipped without closing the gap in the tags: with position 1 hidden, the buttons carry
        // 240 and 242.
        if (tab.hidden == 1)
            continue;
        const QString other = tab.other.value_or(QString());
        const QString title = m_config.getTabName(other.isEmpty() ? tab.tabName.value_or(QString()) : other);
        auto *button = new TagButton(FirstTag + int(i), m_contentView);
        button->setFont(tabFont());
        // The title and 20 around it, never under the minimum: a title just under it keeps
        // its margins, which the icon of a later button needs.
        const int width = std::max(MinimumWidth, int(std::ceil(20 + titleWidth(title))));
        // For a title 50 wide the minimum of 90 applies: as first button it spans 10 to 100 and
        // the next one starts at 110.
        button->setGeometry(10 + right, ButtonTop, width, ButtonHeight);
        button->setStyleSheet(PlainStyle);
        if (i == 0) {
            button->setText(title);
        } else {
            button->setIcon(QIcon(HomeImages::named(QStringLiteral("icon_set"), QSize(16, 16))));
            button->setText(QStringLiteral(" %1").arg(title));
            // Later buttons are 15 wider to make room for the icon.
            button->resize(width + 15, ButtonHeight);
        }
        // From the button's final width: the next one starts 10 after it, never over it.
        right = button->geometry().x() + button->width();
        connect(button, &QPushButton::clicked, this, [this, button] { buttonAction(button); });
        // A child added to a parent that is already visible stays hidden until it is shown.
        button->show();
        if (!first)
            first = button;
    }
    m_contentView->resize(right + 20, m_contentView->height());
    // The first visible tab is the chosen one, also when the list starts with a hidden tab.
    if (first) {
        // A detached current button from the former row is kept here, so the new first button is
        // highlighted without being current.
        if (!m_currBtn)
            m_currBtn = first;
        highlight(first);
    }
}

void HomePageMenuView::highlight(TagButton *button)
{
    if (m_highlighted && m_highlighted != button)
        m_highlighted->setStyleSheet(PlainStyle);
    m_highlighted = button;
    button->setStyleSheet(HighlightStyle);
}

void HomePageMenuView::buttonAction(TagButton *button)
{
    if (button == m_currBtn)
        return;
    // The former button may be a detached one that is not the highlighted button, so its style is
    // reset separately below.
    TagButton *former = m_currBtn;
    highlight(button);
    if (former)
        former->setStyleSheet(PlainStyle);

    // One step towards the pressed side, bounded by the row's ends: from 200, with a row 1100 wide
    // and 815 visible, the target is min(320, 285) = 285. A row narrower than the viewport gives a
    // negative target, which the scroll bar limits to its range.
    const int clipWidth = m_scrollView->viewport()->width();
    int x = m_scrollView->horizontalScrollBar()->value();
    if (button->tag() >= (former ? former->tag() : 0))
        x = std::min(x + ScrollStep, m_contentView->width() - clipWidth);
    else
        x = std::max(x - ScrollStep, 0);
    scrollTo(x);

    // Moved on before the detached button is deleted, so m_currBtn does not point to a dead one.
    // The delegate comes last and finds the strip already updated.
    m_currBtn = button;
    if (m_detachedCurrent && m_detachedCurrent.get() != button)
        m_detachedCurrent.reset();
    if (m_delegate)
        m_delegate->topTabAction(button->tag());
}

void HomePageMenuView::scrollTo(int x)
{
    // Stopped and restarted from the bar's present value, so a press during a scroll goes on from
    // there without a jump.
    m_scrollAnimation->stop();
    m_scrollAnimation->setDuration(250);
    m_scrollAnimation->setStartValue(m_scrollView->horizontalScrollBar()->value());
    m_scrollAnimation->setEndValue(x);
    m_scrollAnimation->start();
}

void HomePageMenuView::refreshSelectButton()
{
    for (qsizetype i = 1; i < m_tabs.size(); ++i) {
        if (m_tabs[i].hidden == 1)
            continue;
        // Goes through buttonAction(), so nothing happens when that tab is already current.
        if (TagButton *button = buttonWithTag(FirstTag + int(i)))
            buttonAction(button);
        return;
    }
}

void HomePageMenuView::removeTabButtons()
{
    m_tabs.clear();
    // Cleared by hand: the current button may survive, and then the QPointer would not become null
    // by itself.
    m_highlighted = nullptr;
    // A copy, because deleting or reparenting a child changes the parent's own list.
    const QObjectList children = m_contentView->children();
    for (QObject *child : children) {
        if (child == m_currBtn) {
            m_currBtn->hide();
            // Without a parent it no longer counts as a child, so createTabButtons() finds the row
            // empty.
            m_currBtn->setParent(nullptr);
            m_detachedCurrent.reset(m_currBtn);
            continue;
        }
        delete child;
    }
}
