#include "translate/window/BoxLook.h"

#include "base/graphics/RgbaColor.h"

#include <QPainter>
#include <QWidget>

void BoxLook::paint(QWidget &widget) const
{
    QPainter painter(&widget);
    painter.setRenderHint(QPainter::Antialiasing, cornerRadius > 0);
    // The pen straddles the outline: half a border in keeps it inside the widget.
    const qreal inset = borderWidth / 2.0;
    const QRectF outline = QRectF(widget.rect()).adjusted(inset, inset, -inset, -inset);
    painter.setPen(borderWidth > 0 ? QPen(border, borderWidth) : QPen(Qt::NoPen));
    painter.setBrush(background);
    painter.drawRoundedRect(outline, cornerRadius, cornerRadius);
}

QColor hexColour(const char *hex)
{
    return jx_colorWithHexString(QString::fromLatin1(hex)).toQColor();
}
