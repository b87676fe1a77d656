#include "voice/panels/VolumeImages.h"

#include <QColor>
#include <QPainter>

namespace VolumeImages
{

namespace
{

// Higher in the middle, like a sound wave; in tenths of the picture's height.
constexpr int BarTenths[Bars] = { 3, 5, 7, 9, 9, 7, 5, 3 };
const QColor Lit(255, 255, 255, 110);
const QColor Unlit(255, 255, 255, 35);

} // namespace

int numberOf(const QString &name)
{
    if (!name.startsWith(QLatin1String("vol_")))
        return -1;
    bool isNumber = false;
    const int number = name.mid(4).toInt(&isNumber);
    return isNumber && number >= 0 && number <= Bars && name == QStringLiteral("vol_%1").arg(number) ? number : -1;
}

QPixmap image(const QString &name)
{
    const int lit = numberOf(name);
    if (lit < 0)
        return QPixmap();
    QPixmap picture(Width, Height);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // A narrow row at the right, leaving the strip's middle to the prompt.
    for (int bar = 0; bar < Bars; ++bar) {
        const int height = Height * BarTenths[bar] / 10;
        painter.setBrush(bar < lit ? Lit : Unlit);
        painter.drawRoundedRect(BarsLeft + bar * (BarWidth + BarGap), (Height - height) / 2, BarWidth, height,
            BarWidth / 2.0, BarWidth / 2.0);
    }
    return picture;
}

} // namespace VolumeImages
