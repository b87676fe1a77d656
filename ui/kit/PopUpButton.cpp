/*
 * Lays a label and an arrow inside a push button and keeps the chosen title apart from the label's
 * possibly shortened text. A press builds the menu from the stored titles and opens it; a choice
 * goes through clickItem, which updates the label, then calls menuItemSeletedBlock, then gives the
 * menu up. Titles can be replaced at any point in that cycle, as an existing menu is rebuilt from
 * them.
 */
#include "ui/kit/PopUpButton.h"

#include "base/graphics/RgbaColor.h"
#include "base/storage/AppPaths.h"
#include "ui/appearance/ExcuteLight.h"
#include "ui/kit/TextColour.h"
#include "ui/kit/ViewBuilders.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>

namespace
{

constexpr int SideInset = 5;
constexpr int ArrowGap = 3;
constexpr int ArrowSize = 8;
// The arrow's centre sits this much below the label's.
constexpr int ArrowDrop = 1;
constexpr int LabelFontPixels = 12;

} // namespace

PopUpButton::PopUpButton(QWidget *parent)
    : QPushButton(parent)
{
    setup();
}

void PopUpButton::setup()
{
    excuteLight<PopUpButton>(
        this,
        [](PopUpButton *button) {
            button->setBorderColor(jx_colorWithHexString(QStringLiteral("#EEEEEE")).toQColor());
        },
        [](PopUpButton *button) { button->setBorderColor(colorWithHexString(QStringLiteral("#464748")).toQColor()); });
    setCheckable(true);
    // The button's own text stays empty because the child label shows the title.
    setText({});
    connect(this, &QPushButton::clicked, this, &PopUpButton::press);

    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(SideInset, 0, SideInset, 0);
    QWidget *content = jx_make<QWidget>(this, [](QWidget *) {});
    outer->addWidget(content, 0, Qt::AlignCenter);
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(ArrowGap);

    m_textField = jx_make<QLabel>(content, [](QLabel *label) {
        QFont font = label->font();
        font.setPixelSize(LabelFontPixels);
        label->setFont(font);
        label->setWordWrap(false);
        label->setAutoFillBackground(false);
        label->setTextInteractionFlags(Qt::NoTextInteraction);
    });
    excuteLight<QLabel>(
        m_textField,
        [](QLabel *label) { setTextColour(label, jx_colorWithHexString(QStringLiteral("#333333")).toQColor()); },
        [](QLabel *label) { setTextColour(label, Qt::white); });
    row->addWidget(m_textField);

    m_imageView = jx_make<QLabel>(content, [](QLabel *arrow) {
        arrow->setPixmap(QPixmap(AppPaths::resourcePath(QStringLiteral("images/arrow_down.png"))));
        // The label is 8 wide and 8 + 2 = 10 high; the top margin of 2 leaves the picture rows 2
        // to 10, whose centre, 6, lies 1 below the label's centre, 5.
        arrow->setFixedSize(ArrowSize, ArrowSize + 2 * ArrowDrop);
        arrow->setContentsMargins(0, 2 * ArrowDrop, 0, 0);
        arrow->setScaledContents(true);
    });
    row->addWidget(m_imageView, 0, Qt::AlignVCenter);
}

void PopUpButton::setBorderColor(const QColor &colour)
{
    m_borderColor = colour;
    // The type selector keeps the border off the child widgets, and HexArgb keeps the colour's
    // alpha.
    setStyleSheet(QStringLiteral("PopUpButton { border: 1px solid %1; border-radius: 4px; background: transparent; }")
                      .arg(colour.name(QColor::HexArgb)));
}

void PopUpButton::press()
{
    if (m_titles.isEmpty())
        return;
    setupMenu();
    // popup returns at once, so the choice arrives later through the item's triggered signal.
    m_customMenu->popup(mapToGlobal(QPoint(0, 0)));
}

void PopUpButton::setupMenu()
{
    if (!m_customMenu)
        m_customMenu = new QMenu(this);
    // Clearing deletes the old items that the menu owns, and their connections with them.
    m_customMenu->clear();
    for (qsizetype index = 0; index < m_titles.size(); ++index) {
        // A menu takes "&" as a shortcut mark; the title shows it as it stands.
        QAction *item = m_customMenu->addAction(QString(m_titles.at(index)).replace(u'&', QLatin1String("&&")));
        // The index travels with the item, so two equal titles still report different positions.
        item->setData(index);
        connect(item, &QAction::triggered, this, [this, item] { clickItem(item); });
    }
}

void PopUpButton::clickItem(QAction *item)
{
    // Read first: the callback may replace the titles, which rebuilds the menu and deletes this
    // item.
    const qint64 tag = item->data().toLongLong();
    updateWithIndex(tag);
    if (menuItemSeletedBlock)
        menuItemSeletedBlock(tag, m_titles.value(tag));
    // The item belongs to the menu: both go once the menu has finished with the choice.
    if (QMenu *menu = m_customMenu) {
        // Dropped before the deferred delete, so a press in between builds a new menu instead of
        // reusing this one.
        m_customMenu = nullptr;
        menu->deleteLater();
    }
}

void PopUpButton::updateMenuWithTitleArray(const QStringList &titles)
{
    // The shown title stays, even if the new list lacks it, until updateWithIndex picks another.
    m_titles = titles;
    if (m_customMenu)
        setupMenu();
}

void PopUpButton::updateWithIndex(qint64 index)
{
    if (index < 0 || index >= m_titles.size())
        return;
    m_title = m_titles.at(index);
    showTitle();
}

void PopUpButton::resizeEvent(QResizeEvent *event)
{
    QPushButton::resizeEvent(event);
    showTitle();
}

void PopUpButton::showTitle()
{
    // One line, cut at the tail where the button is too narrow for the title.
    const int room = width() - 2 * SideInset - ArrowGap - ArrowSize;
    // Shortens from m_title, not from the label's text, so widening the button brings the cut part
    // back. A width of 100 leaves 100 - 10 - 3 - 8 = 79 for the text.
    m_textField->setText(m_textField->fontMetrics().elidedText(m_title, Qt::ElideRight, qMax(room, 0)));
}
