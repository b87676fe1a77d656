/*
 * Checks the data side of a screen capture: reading text out of an OCR reply, compressing the
 * image for upload, and writing it to a file. The images come from a computed pattern, so a
 * decoded result can be compared with its source. The last two tests write a good file first and
 * then make the next write fail, to show that the old file survives.
 */
#include "translate/region/CaptureData.h"
#include "tests/support/FullFileSystem.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace
{

// Colours vary with the position and wrap at 256, which gives compression something to lose. Pixel
// (40, 60) has red 280 & 255 = 24, green 300 & 255 = 44 and blue 40 ^ 60 = 20.
QImage pattern(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb(x * 7 & 0xFF, y * 5 & 0xFF, (x ^ y) & 0xFF));
    return image;
}

QByteArray formatOf(const QString &path)
{
    QImageReader reader(path);
    return reader.format();
}

TEST(CaptureData, TheRecognisedTextIsOneLineFeedEndedLinePerEntry)
{
    // Markup and entities pass through unchanged, and the count field may be missing. An empty
    // list, an error reply and a value that is not a list all give empty text.
    const struct {
        const char *reply;
        const char *text;
    } cases[] = {
        { R"({"words_result":[{"words":"one"},{"words":"two"},{"words":"three"}],"words_result_num":3})",
            "one\ntwo\nthree\n" },
        { R"({"words_result":[{"words":"<b>kept</b> &amp;"}]})", "<b>kept</b> &amp;\n" },
        { R"({"words_result":[],"words_result_num":0})", "" },
        { R"({"error_code":110,"error_msg":"Access token invalid or no longer valid"})", "" },
        { R"({"words_result":"not a list"})", "" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(CaptureData::recognisedText(QJsonDocument::fromJson(c.reply).object()), QString::fromUtf8(c.text))
            << c.reply;
}

TEST(CaptureData, TheUploadIsAJpegOfTheImagesSizeAndNothingForNoImage)
{
    const QByteArray data = CaptureData::compressImage(pattern({ 199, 99 }), 0.5);
    QImage decoded;
    // Naming the format makes the load fail for data of another kind.
    ASSERT_TRUE(decoded.loadFromData(data, "JPEG"));
    EXPECT_EQ(decoded.size(), QSize(199, 99));
    EXPECT_LT(data.size(), CaptureData::compressImage(pattern({ 199, 99 }), 1.0).size()) << "half quality is smaller";
    EXPECT_TRUE(CaptureData::compressImage(QImage(), 0.5).isEmpty());
}

TEST(CaptureData, ASavedFileIsAJpegForJpegNamesAndAPngOtherwise)
{
    const QString folder = testsupport::makeTemporaryFolder(QStringLiteral("saved"));
    const QImage image = pattern({ 64, 48 });
    // The suffix is matched without regard to case, and an unknown or missing one means PNG.
    const struct {
        const char *name;
        QByteArray format;
    } cases[] = {
        { "shot.png", "png" },
        { "shot.jpg", "jpeg" },
        { "shot.JPEG", "jpeg" },
        { "shot.bmp", "png" },
        { "shot", "png" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = folder + QLatin1Char('/') + QLatin1String(c.name);
        ASSERT_TRUE(CaptureData::writeImageFile(image, path));
        EXPECT_EQ(formatOf(path), c.format);
        const QImage loaded(path, c.format.constData());
        EXPECT_EQ(loaded.size(), image.size());
        // JPEG is lossy, so only its size is compared. The PNG is converted first because images
        // in different pixel formats do not compare equal.
        if (c.format == "png") {
            EXPECT_EQ(loaded.convertToFormat(QImage::Format_RGB32), image) << "PNG keeps every pixel";
        }
    }
}

TEST(CaptureData, AFailedWriteLeavesTheOldFileWhole)
{
    const QString path = testsupport::makeTemporaryFolder(QStringLiteral("saved")) + QStringLiteral("/shot.png");
    ASSERT_TRUE(CaptureData::writeImageFile(pattern({ 10, 10 }), path));
    // A null image is refused before it can replace the file, which must still hold the 10 by 10
    // picture.
    EXPECT_FALSE(CaptureData::writeImageFile(QImage(), path));
    EXPECT_EQ(QImage(path).size(), QSize(10, 10));
    EXPECT_FALSE(CaptureData::writeImageFile(pattern({ 10, 10 }), QStringLiteral("/nonexistent-folder/shot.png")));
}

TEST(CaptureData, AFullDiskLeavesTheOldFileWhole)
{
    testsupport::FullFileSystem disk;
    if (disk.unavailable())
        GTEST_SKIP() << qPrintable(*disk.unavailable());
    const QString path = disk.path() + QStringLiteral("/shot.png");
    ASSERT_TRUE(CaptureData::writeImageFile(pattern({ 10, 10 }), path));
    // Filled only after the first write, which needs the space.
    disk.fill();

    // The new picture has another size, so the check below can tell which one the file holds.
    EXPECT_FALSE(CaptureData::writeImageFile(pattern({ 20, 20 }), path));
    EXPECT_EQ(QImage(path).size(), QSize(10, 10));
    // The failed attempt must not leave a partial file beside the old one.
    EXPECT_EQ(QDir(disk.path()).entryList(QDir::Files), QStringList { QStringLiteral("shot.png") });
}

} // namespace
