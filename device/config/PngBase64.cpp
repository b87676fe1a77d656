/*
 * Decodes a picture and encodes it again as PNG in memory, so the Base64 text holds PNG data for
 * any format Qt can read.
 */
#include "device/config/PngBase64.h"

#include "base/util/Base64Lines.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>

namespace PngBase64
{

std::optional<QString> fromImageFile(const QString &path)
{
    QImageReader reader(path);
    // The content picks the decoder, so a JPEG named "x.png" still loads.
    reader.setDecideFormatFromContent(true);
    const QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        return std::nullopt;
    return Base64Lines::encode(png);
}

} // namespace PngBase64
