/*
 * Turns a captured image into JPEG bytes for upload or into a file on disk, and pulls the
 * recognised lines out of the service's reply. Both image routes go through encode, which reports
 * failure for a null image. The functions keep no state between calls.
 */
#include "translate/region/CaptureData.h"

#include "base/storage/SaveFileCommit.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageWriter>
#include <QJsonArray>
#include <QSaveFile>

namespace CaptureData
{

namespace
{

// quality: Qt's 0 to 100, or -1 for the format's default.
bool encode(const QImage &image, QIODevice &device, const char *format, int quality)
{
    QImageWriter writer(&device, format);
    writer.setQuality(quality);
    return !image.isNull() && writer.write(image);
}

constexpr int bestJpegQuality = 100;

} // namespace

QByteArray compressImage(const QImage &image, double quality)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    // The factor is bounded before scaling: 0.5 gives quality 50, and 1.7 gives 100. A failed
    // encode returns an empty array, so half-written bytes never leave here.
    return encode(image, buffer, "jpeg", int(qBound(0.0, quality, 1.0) * 100)) ? data : QByteArray();
}

bool writeImageFile(const QImage &image, const QString &path)
{
    // Lower-cased, so "Shot.JPG" counts as a JPEG; "shot.bmp" or a name without a suffix is
    // written as PNG data under that name.
    const QString suffix = QFileInfo(path).suffix().toLower();
    const bool jpeg = suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg");
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (!(jpeg ? encode(image, file, "jpeg", bestJpegQuality) : encode(image, file, "png", -1))) {
        // QSaveFile writes to a temporary file, so cancelling leaves a file already at the path as
        // it was.
        file.cancelWriting();
        return false;
    }
    return !SaveFileCommit::commit(file);
}

QString recognisedText(const QJsonObject &reply)
{
    QString text;
    // Entries "Hi" and "you" give "Hi", a line feed, "you", a line feed. An entry without a
    // "words" string still adds its line feed, so the text is then not empty.
    for (const QJsonValue &entry : reply.value(QStringLiteral("words_result")).toArray())
        text += entry.toObject().value(QStringLiteral("words")).toString() + QLatin1Char('\n');
    return text;
}

} // namespace CaptureData
