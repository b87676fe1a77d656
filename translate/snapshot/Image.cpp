/*
 * Makes images by drawing and turns them into PNG or JPEG bytes, in memory or on disk. Both file
 * methods encode first and share one write helper, so a failed encoding arrives there as empty
 * data and is reported as false.
 */
#include "translate/snapshot/Image.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QPainter>

namespace
{

constexpr int bestJpegQuality = 100;

QByteArray encoded(const QImage &pixels, const char *format, int quality)
{
    if (pixels.isNull())
        return {};
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    // A failed write yields nothing at all, so callers never see half an image.
    if (!writer.write(pixels))
        return {};
    return data;
}

// The path without its last component, as far as it names one.
QString folderOf(const QString &path)
{
    // "out/a.png" gives "out", "/a.png" gives "/", and "a.png" has no slash and gives nothing,
    // which the write helper refuses.
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return {};
    return slash == 0 ? QStringLiteral("/") : path.left(slash);
}

bool write(const QByteArray &data, const QString &path)
{
    if (path.isEmpty())
        return false;
    const QString folder = folderOf(path);
    if (folder.isEmpty())
        return false;
    if (!QDir().mkpath(folder))
        return false;
    // Checked after the folder is made, so an image without pixels can still leave a new folder
    // behind, but no file.
    if (data.isEmpty())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // Data may still sit in the buffer after write; the flush brings a late error, such as a full
    // disk, into the result.
    return file.write(data) == data.size() && file.flush();
}

} // namespace

Image Image::jx_imageWithSize(QSizeF size, const std::function<void(QPainter &painter)> &draw)
{
    // A size of 10.7 by 5.2 points gets 10 by 5 pixels, while the point size keeps its fractions.
    QImage pixels(int(size.width()), int(size.height()), QImage::Format_ARGB32_Premultiplied);
    pixels.fill(Qt::transparent);
    // A width or height below one gives a null image, and the callback is then not called. The
    // block also ends the painter before the pixels are returned.
    if (!pixels.isNull()) {
        QPainter painter(&pixels);
        draw(painter);
    }
    return { pixels, size };
}

QByteArray Image::jx_PNGData() const
{
    // Quality -1 leaves the choice to the image writer's default.
    return encoded(pixels, "png", -1);
}

QByteArray Image::jx_JPEGData() const
{
    return encoded(pixels, "jpeg", bestJpegQuality);
}

bool Image::jx_writeToFileAsPNG(const QString &path) const
{
    return write(jx_PNGData(), path);
}

bool Image::jx_writeToFileAsJPEG(const QString &path) const
{
    return write(jx_JPEGData(), path);
}
