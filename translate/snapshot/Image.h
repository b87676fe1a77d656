#pragma once

#include <QByteArray>
#include <QImage>
#include <QSizeF>
#include <QString>

#include <functional>

class QPainter;

// An image as the capture and the engines pass it on: its pixels and its size in points,
// which may be fractional while the pixels are whole.
struct Image {
    QImage pixels;
    QSizeF pointSize;

    bool hasPixels() const { return !pixels.isNull(); }

    // A new image of that many points, on as many whole pixels (the fractions dropped),
    // transparent until the callback draws on it.
    static Image jx_imageWithSize(QSizeF size, const std::function<void(QPainter &painter)> &draw);

    // Empty for an image without pixels.
    QByteArray jx_PNGData() const;
    // At the best quality; empty for an image without pixels.
    QByteArray jx_JPEGData() const;

    // False for an empty path, a bare file name, a folder that cannot be made, an image
    // without pixels or a failed write. Missing folders on the way are made.
    bool jx_writeToFileAsPNG(const QString &path) const;
    bool jx_writeToFileAsJPEG(const QString &path) const;
};
