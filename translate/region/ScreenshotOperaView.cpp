/*
 * Builds a white strip of four flat icon buttons and reports each click to the delegate as a tag
 * number. A button carries its tag as a dynamic property, which the lookup by tag reads back,
 * while its click handler captures the same number. The delegate is kept as a plain pointer and
 * may be null, in which case clicks go nowhere.
 */
#include "translate/region/ScreenshotOperaView.h"

#include "base/storage/AppPaths.h"
#include "translate/region/RegionGeometry.h"

#include <QPushButton>

#include <array>

namespace
{

constexpr int buttonSide = 40;
// In the order of the Tag enum: entry i gets tag Recognise + i, so index 2 is 202, Close. Both
// lists must change together.
constexpr std::array<const char *, 4> imageNames = { "icon-fy", "icon_down", "icon_cancek", "icon_sure" };
const char *const tagProperty = "tag";

} // namespace

ScreenshotOperaView::ScreenshotOperaView(QWidget *parent, ScreenshotOperaViewDelagate *delegate)
    : QWidget(parent)
    , m_delegate(delegate)
{
    resize(RegionGeometry::toolbarSize);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setCursor(Qt::ArrowCursor);
    const int count = int(imageNames.size());
    for (int i = 0; i < count; ++i) {
        auto *button = new QPushButton(this);
        const int tag = Recognise + i;
        button->setProperty(tagProperty, tag);
        // Counted from the right edge: of four buttons the first starts 160 pixels before it and
        // the last ends on it.
        button->setGeometry(width() - (count - i) * buttonSide, 0, buttonSide, buttonSide);
        button->setFlat(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 0; background: transparent; }"));
        button->setIcon(
            QIcon(AppPaths::resourcePath(QStringLiteral("images/%1.png").arg(QLatin1String(imageNames[i])))));
        button->setIconSize(QSize(buttonSide, buttonSide));
        connect(button, &QPushButton::clicked, this, [this, tag] { buttonClicked(tag); });
    }
}

QWidget *ScreenshotOperaView::button(int tag) const
{
    for (QPushButton *button : findChildren<QPushButton *>(Qt::FindDirectChildrenOnly))
        if (button->property(tagProperty).toInt() == tag)
            return button;
    return nullptr;
}

void ScreenshotOperaView::buttonClicked(int tag)
{
    if (m_delegate)
        m_delegate->operaSelectTag(tag);
}
