/*
 * Draws a combo box by hand as a plain title with a chevron, while the list that opens stays the
 * stock view, coloured by the style sheet. paintEvent does not call the base class, so no native
 * frame or arrow appears. titleRect keeps the text clear of the chevron.
 */
#include "voice/panels/LanguagePopUp.h"

#include "voice/panels/SpeechPanelImages.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace
{

constexpr int TitlePixels = 14;
constexpr int ChevronSide = 10;
constexpr int ChevronGap = 6;

} // namespace

LanguagePopUp::LanguagePopUp(QWidget *parent)
    : QComboBox(parent)
{
    QFont titleFont = font();
    titleFont.setPixelSize(TitlePixels);
    setFont(titleFont);
    // The width hint comes from the minimum length of four characters and not from the longest
    // name, so a long name cannot widen the panel.
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(4);
    setCursor(Qt::PointingHandCursor);
    // Setting combobox-popup to 0 asks for a drop-down list in styles that would otherwise open a
    // menu over the box.
    setStyleSheet(QStringLiteral("QComboBox { border: none; background: transparent; combobox-popup: 0; }"
                                 "QComboBox QAbstractItemView { background: #FFFFFF; color: #333333;"
                                 " selection-background-color: #E4ECFB; selection-color: #1D1D1F;"
                                 " border: 1px solid #D1D1D6; outline: none; padding: 4px; }"
                                 "QComboBox QAbstractItemView::item { padding: 4px 8px; min-height: 20px; }"));
    connect(this, &QComboBox::currentTextChanged, this, [this](const QString &title) { setToolTip(title); });
}

void LanguagePopUp::showPopup()
{
    // Every name whole, with room for the scroll bar of a long list.
    QAbstractItemView *list = view();
    const int needed
        = list->sizeHintForColumn(0) + list->verticalScrollBar()->sizeHint().width() + 2 * list->frameWidth();
    // Set before the base class opens the list; the list is never narrower than the box itself.
    list->setMinimumWidth(std::max(width(), needed));
    QComboBox::showPopup();
}

QRect LanguagePopUp::titleRect() const
{
    // Takes 16 pixels off the right: 10 for the chevron and 6 for the gap.
    return rect().adjusted(0, 0, -(ChevronSide + ChevronGap), 0);
}

void LanguagePopUp::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect title = titleRect();
    painter.setPen(QColor(0x33, 0x33, 0x33));
    painter.drawText(title, Qt::AlignLeft | Qt::AlignVCenter,
        fontMetrics().elidedText(currentText(), Qt::ElideRight, title.width()));
    const QPixmap chevron = SpeechPanelImages::named(QStringLiteral("panel_chevron"), QSize(ChevronSide, ChevronSide));
    painter.drawPixmap(width() - ChevronSide, (height() - ChevronSide) / 2, chevron);
}
