#pragma once

#include <QByteArray>
#include <QImage>
#include <QJsonObject>
#include <QString>

// What the screen-region capture makes of its image and of the recognition reply.
namespace CaptureData
{

// JPEG data at a compression factor from 0 (smallest) to 1 (best); empty for no image.
QByteArray compressImage(const QImage &image, double quality);

// Writes the image to the path in one step (a reader never sees half a file): JPEG at the
// best quality for a ".jpg" or ".jpeg" name, PNG for any other. False when nothing was written.
bool writeImageFile(const QImage &image, const QString &path);

// The "words" of the reply's "words_result" entries, each followed by a line feed; empty
// when there are none.
QString recognisedText(const QJsonObject &reply);

} // namespace CaptureData
