/*
 * Draws one small picture through jx_imageWithSize and checks its pixels directly, after a trip
 * through PNG and JPEG bytes, and after writing it to disk. Each test takes the picture from
 * redSquareOnTransparent, so (12, 12) lies inside the square and (0, 0) outside it. The writer
 * test runs one table of paths through both formats and changes the working folder of the process
 * while it runs.
 */
#include "translate/snapshot/Image.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{

Image redSquareOnTransparent()
{
    // 40.7 by 40.2 points become 40 by 40 pixels: the fraction is cut off, since rounding would
    // give a width of 41. The square covers pixels 10 to 14 both ways.
    return Image::jx_imageWithSize({ 40.7, 40.2 }, [](QPainter &painter) { painter.fillRect(10, 10, 5, 5, Qt::red); });
}

TEST(ImageHelpers, AFractionalSizeDrawsOnWholePixelsAndKeepsItsPoints)
{
    const Image image = redSquareOnTransparent();

    EXPECT_EQ(image.pixels.size(), QSize(40, 40));
    EXPECT_EQ(image.pointSize, QSizeF(40.7, 40.2));
    EXPECT_TRUE(image.pixels.hasAlphaChannel());
    EXPECT_EQ(image.pixels.pixel(12, 12), qRgba(255, 0, 0, 255));
    EXPECT_EQ(qAlpha(image.pixels.pixel(0, 0)), 0);
}

TEST(ImageHelpers, EncodedImagesDecodeToTheirPixels)
{
    const Image image = redSquareOnTransparent();

    const QImage png = QImage::fromData(image.jx_PNGData(), "PNG");
    ASSERT_FALSE(png.isNull());
    EXPECT_EQ(png.size(), QSize(40, 40));
    EXPECT_EQ(png.pixel(12, 12), qRgba(255, 0, 0, 255));
    EXPECT_EQ(qAlpha(png.pixel(0, 0)), 0);

    const QImage jpeg = QImage::fromData(image.jx_JPEGData(), "JPEG");
    ASSERT_FALSE(jpeg.isNull());
    EXPECT_EQ(jpeg.size(), QSize(40, 40));
    // JPEG is lossy, so the colour is held to a margin where the PNG is compared exactly.
    EXPECT_GT(qRed(jpeg.pixel(12, 12)), 240);
    EXPECT_LT(qGreen(jpeg.pixel(12, 12)), 15);

    EXPECT_TRUE(Image {}.jx_PNGData().isEmpty());
    EXPECT_TRUE(Image {}.jx_JPEGData().isEmpty());
}

struct WriteCase {
    const char *name;
    QString path; // "<dir>" stands for the test's folder
    bool withPixels;
    // The expected return value and, unless the path is empty, whether the file exists afterwards.
    bool written;
};

TEST(ImageHelpers, WritersNeedAFolderPartAndMakeMissingFolders)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // A plain file in a folder's place, so that making the folder "<dir>/file" fails.
    QFile blocker(folder.filePath(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // A bare name would land in the working folder: the test's own.
    const QString workingFolder = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(folder.path()));

    const QList<WriteCase> cases = {
        { "empty path", QString(), true, false },
        { "bare name", QStringLiteral("bare.png"), true, false },
        { "missing folder chain", QStringLiteral("<dir>/a/b/c/x.img"), true, true },
        { "existing folder", QStringLiteral("<dir>/x.img"), true, true },
        { "folder under a file", QStringLiteral("<dir>/file/x.img"), true, false },
        { "image without pixels", QStringLiteral("<dir>/empty/x.img"), false, false },
    };
    const Image drawn = redSquareOnTransparent();
    for (const bool png : { true, false }) {
        for (const WriteCase &testCase : cases) {
            const QString path = QString(testCase.path).replace(QStringLiteral("<dir>"), folder.path());
            // The PNG round leaves its files behind; without this the JPEG round could find an old
            // file and pass.
            QFile::remove(path);
            const Image image = testCase.withPixels ? drawn : Image {};
            const bool written = png ? image.jx_writeToFileAsPNG(path) : image.jx_writeToFileAsJPEG(path);
            EXPECT_EQ(written, testCase.written) << testCase.name << (png ? " png" : " jpeg");
            if (path.isEmpty())
                continue;
            EXPECT_EQ(QFile::exists(path), testCase.written) << testCase.name;
            if (testCase.written) {
                EXPECT_EQ(QImage(path).size(), QSize(40, 40)) << testCase.name;
            }
        }
    }
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("bare.png"))));
    // The working folder belongs to the whole process, and the temporary one is removed when this
    // test returns.
    QDir::setCurrent(workingFolder);
}

} // namespace
