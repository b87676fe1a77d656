#pragma once

#include <QPainter>
#include <QPixmap>
#include <QSize>

#include <functional>

// A transparent pixmap of the size given, drawn at twice its resolution so that it stays
// sharp on high-density screens; draw paints in the size's own coordinates.
inline QPixmap drawnPixmap(QSize size, const std::function<void(QPainter &)> &draw)
{
    constexpr qreal Scale = 2;
    QPixmap pixmap(size * Scale);
    pixmap.setDevicePixelRatio(Scale);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter);
    return pixmap;
}
