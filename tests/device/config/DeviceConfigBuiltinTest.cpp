/*
 * Loads built-in model configurations from a temporary folder tree through DeviceConfigManger and
 * compares what its accessors and its log then hold. The fixture writes the tree before a test
 * runs; load() puts a mouse with the wanted model number into the session, lets the manager walk
 * the tree and picks the matched folder names out of the captured output. The manager keeps its
 * state from one load to the next, so several tests load two models in a row and check what is
 * replaced and what stays. A separate scan, getAllDeviceConfigDatas, gathers the identification
 * entries without loading a model.
 */
#include "base/session/RVUserInfoData.h"
#include "device/config/DeviceConfigManger.h"
#include "tests/support/FileOpenRecorder.h"
#include "tests/support/StdoutCapture.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <memory>

namespace
{

// Creates the parent folders first, so a test can name a deep path at once. ASSERT_TRUE returns
// only from this helper: after a failed open the test counts as failed, but the caller goes on.
void writeText(const QString &path, const QByteArray &text)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// The format is passed on its own and not taken from the suffix, so a JPEG has to be asked for.
// One plain colour per picture lets a test tell by a single pixel which file was read.
void writeImage(const QString &path, QColor colour, QSize size, const char *format = "PNG")
{
    QDir().mkpath(QFileInfo(path).path());
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    ASSERT_TRUE(image.save(path, format));
}

// The picture text decoded back into an image; a null image when it is not PNG text
// with CR LF after every 64 characters.
QImage decodePictureText(const std::optional<QString> &text)
{
    if (!text)
        return {};
    const QStringList lines = text->split(QStringLiteral("\r\n"));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const bool last = i == lines.size() - 1;
        // Every line but the last must have exactly 64 characters and the last 1 to 64, so 152
        // characters have to arrive as 64, 64 and 24. A trailing CR LF leaves an empty last line
        // and is refused, as is a lone CR or LF.
        if ((!last && lines[i].size() != 64) || (last && (lines[i].isEmpty() || lines[i].size() > 64))
            || lines[i].contains(QLatin1Char('\n')) || lines[i].contains(QLatin1Char('\r')))
            return {};
    }
    const QByteArray png = QByteArray::fromBase64(lines.join(QString()).toLatin1());
    // fromBase64 skips characters that are not Base64 instead of failing, so the PNG signature is
    // what shows that the text held a picture.
    if (!png.startsWith("\x89PNG"))
        return {};
    return QImage::fromData(png, "PNG");
}

// Takes the middle pixel. Text that does not decode gives an invalid colour, which equals none of
// the expected ones, so the comparison fails without reading a pixel of a null image.
QColor colourOf(const std::optional<QString> &text)
{
    const QImage image = decodePictureText(text);
    return image.isNull() ? QColor() : image.pixelColor(image.width() / 2, image.height() / 2);
}

// The exit code is 0 only when the tool ran and made the FIFO; a tool that cannot be started gives
// a negative code and so false as well.
bool makeFifo(const QString &path)
{
    return QProcess::execute(QStringLiteral("mkfifo"), { path }) == 0;
}

// Runs work on a second thread. Work that does not end soon is taken to be stuck opening
// the FIFO for reading: opening its other end (which never blocks for read-write) lets it
// go on to an empty read, so a fault fails the test instead of hanging it.
bool finishesWithoutAWriter(const std::function<void()> &work, const QString &fifo)
{
    // The launch policy must be async: deferred work would not start during wait_for and would
    // never become ready. The future's destructor also waits for the thread, so the work has to be
    // released before this function returns.
    std::future<void> done = std::async(std::launch::async, work);
    if (done.wait_for(std::chrono::seconds(20)) == std::future_status::ready)
        return true;
    // Repeats because the work may open the FIFO more than once, as a load followed by a direct
    // read does. The writer closes at the end of each round, which gives a reader its end of file.
    while (done.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready) {
        QFile writer(fifo);
        writer.open(QIODevice::ReadWrite);
    }
    return false;
}

// A "DeviceConfigs" tree: model 7 twice ("07" and "07.Seven"), a symbolic link to it,
// 262, a nested 30, a "7.None" that belongs to no model, invalid JSON in 44, and
// entries that are no model folders.
class DeviceConfigBuiltin : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_root = testsupport::makeTemporaryFolder(QStringLiteral("configs"));
        m_configs = m_root + QStringLiteral("/DeviceConfigs");
        // A valid picture beside the configurations, not in them. A link in model 262 points to
        // it, so a refusal there can only come from where the file lies.
        writeImage(m_root + QStringLiteral("/secret.png"), Qt::black, { 4, 4 });

        const QString bare = m_configs + QStringLiteral("/07");
        // Sorts before "07.Seven" and is therefore loaded first. It is the only folder that names
        // a title picture, which shows whether a later folder wipes what it does not mention.
        writeText(bare + QStringLiteral("/device.json"),
            R"({"device": "Seven bare", "titleImage": "title.png",
                "identification": [{"vid": "0xABC8", "pid": "0x0A07", "model": "7"}]})");
        writeImage(bare + QStringLiteral("/title.png"), Qt::green, { 8, 8 });

        const QString seven = m_configs + QStringLiteral("/07.Seven");
        // Of the three identifications the second has no pid and the third no vid: the scan must
        // leave out the second and keep the third, while the loaded model holds all three.
        writeText(seven + QStringLiteral("/device.json"), R"({
            "device": "Seven", "showHiddenTab": true, "displayName": {"cn": "七", "en": "Seven"},
            "brandImage": "brand.png", "productImage": "device.jpg", "serviceImage": "service.png",
            "tabImage": "tab.png", "productBottomImage": "bottom.png", "productAiImage": "ai.png",
            "productTypeImage": "voice.png", "productMImage": "mkey.png", "productTransImage": "trans.png",
            "buttons": [{"name": "m_key", "long_default": 7, "short_default": "9"}],
            "identification": [
                {"vid": "0xABC8", "pid": "0xCA10", "model": "7", "extra": "kept"},
                {"vid": "0xABC8", "model": "7", "name": "without pid"},
                {"pid": "0xCA11", "model": "7"}]})");
        writeImage(seven + QStringLiteral("/brand.png"), Qt::red, { 20, 10 });
        writeImage(seven + QStringLiteral("/device.jpg"), Qt::blue, { 30, 20 }, "JPEG");
        for (const char *name :
            { "service.png", "tab.png", "bottom.png", "ai.png", "voice.png", "mkey.png", "trans.png" })
            writeImage(seven + QLatin1Char('/') + QLatin1String(name), Qt::yellow, { 12, 12 });
        writeText(seven + QStringLiteral("/notes.txt"), "not a picture");
        // The name would match model 7, so if links were followed, load(7) would answer a third
        // folder and the scan would list the pids of "07.Seven" twice.
        QFile::link(seven, m_configs + QStringLiteral("/07.Link"));

        const QString brevon = m_configs + QStringLiteral("/262.Brevon");
        // Four picture keys fail in different ways: a file that does not exist, a link to the
        // outside, a path through the parent folder and a text file. The keys for the tab, bottom
        // and title pictures are absent on purpose, to contrast with keys that are present but
        // unusable.
        writeText(brevon + QStringLiteral("/device.json"), R"({
            "device": "Brevon", "brandImage": "brand.png", "productImage": "device.png",
            "serviceImage": "missing.png", "productAiImage": "outside.png",
            "productMImage": "../07.Seven/mkey.png", "productTransImage": "notes.txt",
            "identification": [{"vid": "0xABC8", "pid": "0xC106", "model": "262"}]})");
        writeImage(brevon + QStringLiteral("/brand.png"), Qt::cyan, { 16, 16 });
        writeImage(brevon + QStringLiteral("/device.png"), Qt::magenta, { 16, 16 });
        writeText(brevon + QStringLiteral("/notes.txt"), "not a picture");
        QFile::link(m_root + QStringLiteral("/secret.png"), brevon + QStringLiteral("/outside.png"));

        // Model 7 is looked up as "07", so this folder must not match in a load although its
        // number is 7. The scan does not compare names and still collects its pid.
        writeText(m_configs + QStringLiteral("/7.None/device.json"),
            R"({"device": "None", "identification": [{"vid": "0xABC8", "pid": "0x0007", "model": "7"}]})");
        // Sits one level deeper than the others: a load finds it, while the scan, which stays at
        // the top level, must not report 0xC01E.
        writeText(m_configs + QStringLiteral("/Brands/30.Nested/device.json"),
            R"({"device": "Nested", "identification": [{"vid": "0xABC8", "pid": "0xC01E"}]})");
        writeText(m_configs + QStringLiteral("/44.Broken/device.json"), "{ \"device\": ");
        QDir().mkpath(m_configs + QStringLiteral("/noconfig"));
        writeText(m_configs + QStringLiteral("/readme.txt"), "not a model");
    }

    // listFilesAndDirectoriesAt takes only a path; the model number comes from the session's
    // mouse, so this has to run before it.
    void connectModel(qint64 number)
    {
        auto mouse = std::make_shared<RVMouseInfoItem>();
        mouse->deviceNum = number;
        m_session.setMouseInfoItem(mouse);
    }

    // Loads the model and answers the names of the folders it matched.
    QStringList load(qint64 number)
    {
        connectModel(number);
        testsupport::StdoutCapture capture;
        m_manager.listFilesAndDirectoriesAt(m_configs);
        m_log = capture.text();
        QStringList matched;
        for (const QString &line : m_log.split(QLatin1Char('\n'))) {
            // The marker is 16 characters long, so a line "Test Directory: 07.Seven" yields
            // "07.Seven". The order of the result is the order in which the manager visited the
            // folders.
            const qsizetype at = line.indexOf(QStringLiteral("Test Directory: "));
            if (at >= 0)
                matched.append(line.mid(at + 16));
        }
        return matched;
    }

    QString m_root;
    QString m_configs;
    // Output of the latest load only; each load() overwrites it.
    QString m_log;
    RVUserInfoData m_session;
    OrvSqliteOperation m_database { testsupport::makeTemporaryFolder(QStringLiteral("database"))
        + QStringLiteral("/OrvSqliteDataBase.sqlite") };
    NoInterfaceTexts m_texts;
    // Built from the members above, so it has to be declared after them: members are constructed
    // in the order of their declaration.
    DeviceConfigManger m_manager { m_session, UserDefaults::standardUserDefaults(), m_database, m_texts };
};

// The scan fills only the list of pids. The last three checks make sure that it leaves the loaded
// model, its flag and its pictures untouched.
TEST_F(DeviceConfigBuiltin, ScanCollectsEveryIdentificationWithAPidAndCountsEveryEntry)
{
    testsupport::StdoutCapture capture;
    m_manager.getAllDeviceConfigDatas(m_configs);
    const QString log = capture.text();

    QStringList pids;
    for (const QJsonObject &entry : m_manager.pidList())
        pids.append(entry.value(QStringLiteral("pid")).toString());
    // Names sort as text, so "262.Brevon" comes before "7.None" and 0x0007 is last. "44.Broken"
    // lies between them and adds nothing, without ending the scan.
    EXPECT_EQ(pids, (QStringList { "0x0A07", "0xCA10", "0xCA11", "0xC106", "0x0007" }))
        << "top-level folders only, in name order, the linked folder not followed";
    EXPECT_EQ(m_manager.pidList()[1].value(QStringLiteral("extra")).toString(), "kept")
        << "the entry is kept as its JSON object";
    EXPECT_FALSE(m_manager.pidList()[2].contains(QStringLiteral("vid")));

    // Nine is the number of entries directly in the folder, not of JSON files read: 07, 07.Link,
    // 07.Seven, 262.Brevon, 44.Broken, 7.None, Brands, noconfig and readme.txt.
    EXPECT_TRUE(log.contains(QRegularExpression(QStringLiteral("读取 9 个 JSON 文件，总耗时: \\d+\\.\\d\\d 秒\n"))));
    EXPECT_TRUE(
        log.contains(QStringLiteral("Invalid JSON in ") + m_configs + QStringLiteral("/44.Broken/device.json")));
    EXPECT_FALSE(m_manager.isLocalFile());
    EXPECT_TRUE(m_manager.localModel().device.isEmpty());
    EXPECT_FALSE(m_manager.brandImageBase64Str());
}

TEST_F(DeviceConfigBuiltin, ScanOfAMissingFolderOnlyLogs)
{
    testsupport::StdoutCapture capture;
    m_manager.getAllDeviceConfigDatas(m_root + QStringLiteral("/nowhere"));
    EXPECT_TRUE(capture.text().contains(QStringLiteral("Error: ")));
    EXPECT_FALSE(capture.text().contains(QStringLiteral("读取")));
    EXPECT_TRUE(m_manager.pidList().isEmpty());
}

// Loading 0 guards against names without a number, such as "noconfig" or "Brands", being converted
// to 0 and taken for a model.
TEST_F(DeviceConfigBuiltin, ModelNumberMatchesTheNameBeforeTheFirstDotAtAnyDepth)
{
    EXPECT_EQ(load(7), (QStringList { "07", "07.Seven" }));
    EXPECT_EQ(load(262), QStringList { "262.Brevon" });
    EXPECT_EQ(load(30), QStringList { "30.Nested" });
    EXPECT_EQ(m_manager.localModel().device, "Nested");
    EXPECT_EQ(load(5), QStringList {});
    EXPECT_EQ(load(0), QStringList {});
}

TEST_F(DeviceConfigBuiltin, FullLoadFillsTheModelJsonPicturesAndImageNames)
{
    load(7);

    EXPECT_TRUE(m_manager.isLocalFile());
    EXPECT_EQ(m_manager.localModel().device, "Seven") << "the last matching folder decides";
    EXPECT_TRUE(m_manager.localModel().showHiddenTab);
    EXPECT_EQ(m_manager.localModel().displayName.en, "Seven");
    EXPECT_EQ(m_manager.localModel().identification.size(), 3);
    EXPECT_EQ(m_manager.jsonDic().value(QStringLiteral("buttons")).toArray().size(), 1);
    // Lists the PNG files of the last matching folder in name order: device.jpg is missing because
    // of its type, and title.png because it belongs to the earlier folder "07".
    EXPECT_EQ(m_manager.imageNames(),
        (QStringList {
            "ai.png", "bottom.png", "brand.png", "mkey.png", "service.png", "tab.png", "trans.png", "voice.png" }));

    const QImage brand = decodePictureText(m_manager.brandImageBase64Str());
    ASSERT_FALSE(brand.isNull());
    EXPECT_EQ(brand.size(), QSize(20, 10));
    EXPECT_EQ(brand.pixelColor(3, 3), QColor(Qt::red));
    // The text must wrap at least once. A PNG has 8 bytes of signature, 25 of header chunk, 12 of
    // end chunk and at least 12 of data chunk, together 57 bytes or 76 characters, more than one
    // line of 64.
    EXPECT_GT(m_manager.brandImageBase64Str()->count(QStringLiteral("\r\n")), 0);

    const QImage device = decodePictureText(m_manager.deviceImageBase64Str());
    ASSERT_FALSE(device.isNull()) << "a JPEG comes out as PNG text";
    EXPECT_EQ(device.size(), QSize(30, 20));
    // JPEG is lossy, so the blue is checked within limits and not for equality.
    EXPECT_LT(device.pixelColor(15, 10).red(), 30);
    EXPECT_GT(device.pixelColor(15, 10).blue(), 220);

    for (const auto *text : { &m_manager.servicemageBase64Str(), &m_manager.tabImageBase64Str(),
             &m_manager.bottomImageBase64Str(), &m_manager.aiImageBase64Str(), &m_manager.voiceImageBase64Str(),
             &m_manager.mImageBase64Str(), &m_manager.transImageBase64Str() })
        EXPECT_EQ(colourOf(*text), QColor(Qt::yellow));
    EXPECT_EQ(colourOf(m_manager.titleImageBase64Str()), QColor(Qt::green))
        << "a key the later folder lacks keeps the picture of the earlier one";

    EXPECT_TRUE(m_log.contains(QStringLiteral("File: device.json")));
    EXPECT_TRUE(m_log.contains(QStringLiteral("File: notes.txt")));
}

// Listing a file and reading it are separate steps: the log must name everything in the folder,
// but only device.json and the pictures it names may be opened.
TEST_F(DeviceConfigBuiltin, FullLoadOpensOnlyTheDeviceJsonAndTheNamedPictures)
{
    const QString seven = m_configs + QStringLiteral("/07.Seven");
    QFile large(seven + QStringLiteral("/firmware.bin"));
    ASSERT_TRUE(large.open(QIODevice::WriteOnly));
    ASSERT_TRUE(large.resize(64 * 1024 * 1024)) << "sparse: large to read, nothing on disk";
    large.close();
    testsupport::FileOpenRecorder opened(seven);
    // Without this check a recorder that does not work would give an empty list, and the checks
    // for names that must be absent would prove nothing.
    ASSERT_TRUE(opened.isRecording());

    load(7);

    const QStringList names = opened.openedNames();
    EXPECT_TRUE(names.contains(QStringLiteral("device.json"))) << qPrintable(names.join(' '));
    EXPECT_TRUE(names.contains(QStringLiteral("brand.png")));
    EXPECT_FALSE(names.contains(QStringLiteral("firmware.bin"))) << qPrintable(names.join(' '));
    EXPECT_FALSE(names.contains(QStringLiteral("notes.txt")));
    EXPECT_TRUE(m_log.contains(QStringLiteral("File: firmware.bin"))) << "still listed";
    EXPECT_EQ(m_manager.localModel().device, "Seven");
}

// Covers both ways to a picture, the load and the direct call. The ordinary device.png next to the
// FIFO shows that the load carries on after refusing it.
TEST_F(DeviceConfigBuiltin, PictureNamedByAFifoIsNothingAndNeverBlocks)
{
    const QString folder = m_configs + QStringLiteral("/55.Fifo");
    writeText(folder + QStringLiteral("/device.json"),
        R"({"device": "Fifo", "brandImage": "pipe.png", "productImage": "device.png"})");
    writeImage(folder + QStringLiteral("/device.png"), Qt::magenta, { 16, 16 });
    const QString fifo = folder + QStringLiteral("/pipe.png");
    ASSERT_TRUE(makeFifo(fifo));

    std::optional<QString> direct;
    // The thread writes to the manager, m_log and direct. Reading them below is in order because
    // the helper returns only after the future is ready.
    EXPECT_TRUE(finishesWithoutAWriter(
        [&] {
            load(55);
            direct = DeviceConfigManger::getTheImagAccordingToThePath(fifo);
        },
        fifo))
        << "the load waited for a writer to the FIFO";

    EXPECT_EQ(m_manager.localModel().device, "Fifo");
    EXPECT_FALSE(m_manager.brandImageBase64Str());
    EXPECT_EQ(colourOf(m_manager.deviceImageBase64Str()), QColor(Qt::magenta));
    EXPECT_TRUE(m_log.contains(QStringLiteral("Picture \"pipe.png\" is not a regular file inside")))
        << qPrintable(m_log);
    EXPECT_FALSE(direct);
}

TEST_F(DeviceConfigBuiltin, NextModelReplacesOnlyWhatItsFolderProvides)
{
    load(7);
    load(262);

    EXPECT_EQ(m_manager.localModel().device, "Brevon");
    EXPECT_FALSE(m_manager.localModel().showHiddenTab);
    // The list goes by the names in the folder, so outside.png appears although its picture is
    // refused below, and missing.png does not.
    EXPECT_EQ(m_manager.imageNames(), (QStringList { "brand.png", "device.png", "outside.png" }));
    EXPECT_EQ(colourOf(m_manager.brandImageBase64Str()), QColor(Qt::cyan));
    EXPECT_EQ(colourOf(m_manager.deviceImageBase64Str()), QColor(Qt::magenta));
    EXPECT_EQ(colourOf(m_manager.tabImageBase64Str()), QColor(Qt::yellow)) << "no \"tabImage\": model 7's stays";
    EXPECT_EQ(colourOf(m_manager.bottomImageBase64Str()), QColor(Qt::yellow));
    EXPECT_EQ(colourOf(m_manager.titleImageBase64Str()), QColor(Qt::green));

    // A key that is present always decides its picture, even if the result is nothing; only an
    // absent key leaves the earlier one. The target of the "../" name is a good picture, so it is
    // refused for its path alone.
    EXPECT_FALSE(m_manager.servicemageBase64Str()) << "a missing file clears the earlier picture";
    EXPECT_FALSE(m_manager.transImageBase64Str()) << "a file that is no picture";
    EXPECT_FALSE(m_manager.aiImageBase64Str()) << "a link that leaves the model folder";
    EXPECT_FALSE(m_manager.mImageBase64Str()) << "a name that climbs out of the model folder";
    EXPECT_TRUE(m_log.contains(QStringLiteral("Picture \"../07.Seven/mkey.png\" is not a file inside")));
    EXPECT_TRUE(m_log.contains(QStringLiteral("Picture \"outside.png\" is not a file inside")));
}

TEST_F(DeviceConfigBuiltin, ModelWithoutAFolderKeepsThePreviousConfiguration)
{
    EXPECT_TRUE(load(99).isEmpty());
    EXPECT_FALSE(m_manager.isLocalFile());

    load(7);
    // These are copies, so the checks after the second load compare with the earlier values and
    // not with the manager's own members.
    const QJsonObject json = m_manager.jsonDic();
    const QStringList images = m_manager.imageNames();
    const std::optional<QString> brand = m_manager.brandImageBase64Str();

    load(99);
    EXPECT_TRUE(m_manager.isLocalFile()) << "never set back";
    EXPECT_EQ(m_manager.localModel().device, "Seven");
    EXPECT_EQ(m_manager.jsonDic(), json);
    EXPECT_EQ(m_manager.imageNames(), images);
    EXPECT_EQ(m_manager.brandImageBase64Str(), brand);
}

// Unlike a model without a folder, 44 does match one. The JSON, the model and the image names are
// therefore replaced by empty ones, while the pictures stay because no key asks for another.
TEST_F(DeviceConfigBuiltin, InvalidJsonEmptiesTheModelLogsAndKeepsThePictures)
{
    load(7);
    load(44);

    EXPECT_TRUE(m_log.contains(QStringLiteral("Invalid JSON in ")));
    EXPECT_TRUE(m_manager.jsonDic().isEmpty());
    EXPECT_TRUE(m_manager.localModel().device.isEmpty());
    EXPECT_TRUE(m_manager.localModel().identification.isEmpty());
    EXPECT_EQ(colourOf(m_manager.brandImageBase64Str()), QColor(Qt::red));
    EXPECT_TRUE(m_manager.imageNames().isEmpty()) << "the folder has no pictures";
}

TEST_F(DeviceConfigBuiltin, FullLoadOfAMissingFolderOnlyLogs)
{
    connectModel(7);
    testsupport::StdoutCapture capture;
    m_manager.listFilesAndDirectoriesAt(m_root + QStringLiteral("/nowhere"));
    EXPECT_TRUE(capture.text().contains(QStringLiteral("Error: ")));
    EXPECT_FALSE(m_manager.isLocalFile());
}

// The direct call takes a full path and is not bound to a model folder: it reads secret.png, which
// a load refuses through the link. getImageStr takes a name instead.
TEST_F(DeviceConfigBuiltin, PictureOfAFileThatIsNoPictureIsNothing)
{
    EXPECT_FALSE(DeviceConfigManger::getTheImagAccordingToThePath(m_configs + QStringLiteral("/readme.txt")));
    EXPECT_FALSE(DeviceConfigManger::getTheImagAccordingToThePath(m_configs + QStringLiteral("/none.png")));
    EXPECT_EQ(colourOf(DeviceConfigManger::getTheImagAccordingToThePath(m_root + QStringLiteral("/secret.png"))),
        QColor(Qt::black));
    EXPECT_FALSE(decodePictureText(DeviceConfigManger::getImageStr(QStringLiteral("deskloom.png"))).isNull());
    EXPECT_FALSE(DeviceConfigManger::getImageStr(QStringLiteral("../config/defaults.ini")));
}

TEST(DeviceConfigUuids, EveryCallAnswersAFreshListOfTheTenUuids)
{
    const QStringList expected { "fff0", "fff1", "fff2", "fff3", "b4fa9a50-b4fe-49bd-b55b-d949ba0c8beb",
        "0783fff1-8535-b5a0-7140-a304d2495cb8", "0783fff2-8535-b5a0-7140-a304d2495cb8",
        "0783b03e-8535-b5a0-7140-a304d2495cb8", "b03f", "b03e" };
    QStringList first = DeviceConfigManger::uuidList();
    EXPECT_EQ(first, expected);
    first.clear();
    first.append(QStringLiteral("changed"));
    EXPECT_EQ(DeviceConfigManger::uuidList(), expected);
}

} // namespace
