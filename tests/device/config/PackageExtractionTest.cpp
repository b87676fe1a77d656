/*
 * Builds zip archives, unpacks them with PackageExtraction::unzip into a model folder that already
 * holds two images, and checks what is on the disk afterwards. The fixture creates the folders and
 * its unzip() helper writes the archive and runs the extraction with the shared limits and the
 * fake hard links. Setting links.refusal makes hard links fail, which sends the extraction down
 * its other way of keeping the earlier files. Failures are judged by comparing the folder before
 * and after, and by listing its parent for anything written outside.
 */
#include "device/config/PackageExtraction.h"
#include "platform/fake/FakeHardLinks.h"
#include "tests/support/FolderSnapshot.h"
#include "tests/support/FullFileSystem.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/ZipWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace
{

using testsupport::ZipEntry;

// Small enough for the tests to exceed: nine entries, or one entry of 100001 bytes.
const PackageExtraction::Limits Limits { 8, 100000 };

// The marker keeps a missing file apart from an empty one and makes the failure message readable.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Replaces the whole content of an existing file. The folder must exist already, and a failed
// check leaves only this helper: the calling test goes on.
void writeFile(const QString &path, const QByteArray &data)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
}

// A model folder holding the images of an earlier package, inside a parent folder that
// holds nothing else, and the archive beside them.
class PackageExtractionTest : public ::testing::Test
{
protected:
    // The archive gets a temporary folder of its own, so that a listing of parent shows "model"
    // and nothing else unless an entry escaped.
    void SetUp() override
    {
        parent = testsupport::makeTemporaryFolder(QStringLiteral("unpack"));
        folder = parent + QStringLiteral("/model");
        archiveFolder = testsupport::makeTemporaryFolder(QStringLiteral("archives"));
        ASSERT_TRUE(QDir().mkpath(folder));
        writeFile(folder + QStringLiteral("/device.png"), "earlier device");
        writeFile(folder + QStringLiteral("/tab.png"), "earlier tab");
    }

    // Packs the entries and unpacks them into whatever folder currently names, so a test may point
    // folder elsewhere first. The archive of the previous call is removed, because tests call this
    // repeatedly in a loop.
    PackageExtraction::Result unzip(const QList<ZipEntry> &entries)
    {
        const QString archive = archiveFolder + QStringLiteral("/package.zip");
        QFile::remove(archive);
        EXPECT_TRUE(testsupport::writeZip(archive, entries));
        return PackageExtraction::unzip(archive, folder, Limits, links);
    }

    // Lists one level, sorted by name so that it can be compared with a fixed list. Hidden and
    // system entries are included, otherwise a leftover whose name starts with a dot would go
    // unnoticed.
    QStringList everythingIn(const QString &path) const
    {
        QStringList names;
        for (const QFileInfo &info :
            QDir(path).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name))
            names << info.fileName();
        return names;
    }

    using Snapshot = testsupport::FolderSnapshot;

    // Maps each path relative to the folder to its data, with "<folder>" as the data of a folder.
    // Unlike everythingIn(), it reaches into subfolders and sees changed contents.
    Snapshot snapshot() const { return testsupport::folderSnapshot(folder); }

    QString parent;
    QString folder;
    QString archiveFolder;
    platform::FakeHardLinks links;
};

// The folder on a file system with hard links, and on one without them (vfat, exFAT, some
// network mounts), where the earlier files are moved aside instead.
struct FileSystem {
    const char *name;
    // The error every hard link request is answered with; without a value, links are made
    // normally.
    std::optional<std::errc> linkRefusal;
};
// Two different error codes have to lead to the same fallback.
const std::vector<FileSystem> FileSystems {
    { "with hard links", std::nullopt },
    { "without hard links (EPERM)", std::errc::operation_not_permitted },
    { "without hard links (EOPNOTSUPP)", std::errc::operation_not_supported },
};

// All rounds use the same folder. From the second round on, service.png and icons/key.png exist
// already and are replaced too; only device.png is put back to its earlier content.
TEST_F(PackageExtractionTest, UnpacksReplacingFilesOfTheSameNameAndKeepingOthers)
{
    for (const FileSystem &fileSystem : FileSystems) {
        SCOPED_TRACE(fileSystem.name);
        links.refusal = fileSystem.linkRefusal;
        writeFile(folder + QStringLiteral("/device.png"), "earlier device");
        const auto result = unzip({ { "device.png", "new device" }, { "service.png", "new service" }, { "icons/", "" },
            { "icons/key.png", "key" } });

        ASSERT_TRUE(result.ok) << result.error.toStdString();
        EXPECT_EQ(contents(folder + "/device.png"), "new device");
        EXPECT_EQ(contents(folder + "/service.png"), "new service");
        EXPECT_EQ(contents(folder + "/icons/key.png"), "key");
        EXPECT_EQ(contents(folder + "/tab.png"), "earlier tab") << "a file the package lacks stays";
        EXPECT_EQ(everythingIn(folder), QStringList({ "device.png", "icons", "service.png", "tab.png" }))
            << "no temporary file is left";
    }
    // Proves that the fallback was really exercised: if the extraction never asked for a link, the
    // later rounds would just repeat the first one.
    EXPECT_GT(links.refused, 0) << "the file systems without hard links were asked for them";
}

// Each hostile package also carries a good "device.png": nothing of it may be written.
TEST_F(PackageExtractionTest, RejectsAHostilePackageWholeAndLeavesTheEarlierImages)
{
    // One entry above the limit of 8, named image0.png to image8.png.
    QList<ZipEntry> tooMany;
    for (int i = 0; i < Limits.maxEntries + 1; ++i)
        tooMany.append({ QByteArray("image") + QByteArray::number(i) + ".png", "x" });
    struct Case {
        const char *name;
        QList<ZipEntry> entries;
    };
    // Where device.png is listed, it comes before the bad entry, so an extraction that wrote
    // entries as it read them would already have replaced the earlier image. "icons/../../x.png"
    // enters icons, leaves it again and then leaves the model folder, which is why counting only a
    // leading ".." would not be enough. Backslashes and drive letters are refused on every
    // platform, although they are ordinary characters in a Linux file name.
    const std::vector<Case> cases {
        { "a parent folder part", { { "device.png", "new" }, { "../x.png", "escaped" } } },
        { "a deeper parent folder part", { { "device.png", "new" }, { "icons/../../x.png", "escaped" } } },
        { "an absolute name", { { "device.png", "new" }, { "/x.png", "escaped" } } },
        { "backslashes", { { "device.png", "new" }, { "a\\..\\x.png", "escaped" } } },
        { "a drive letter", { { "device.png", "new" }, { "C:x.png", "escaped" } } },
        { "an empty name part", { { "device.png", "new" }, { "icons//x.png", "escaped" } } },
        { "a symbolic link", { { "device.png", "new" }, { .name = "link", .data = "../..", .symbolicLink = true } } },
        { "an encrypted entry", { { "device.png", "new" }, { .name = "x.png", .data = "secret", .password = "pw" } } },
        { "too many entries", tooMany },
        { "an entry expanding past the cap",
            { { "device.png", "new" }, { "bomb.png", QByteArray(Limits.maxBytes + 1, '\0') } } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = unzip(c.entries);
        EXPECT_FALSE(result.ok);
        EXPECT_FALSE(result.error.isEmpty());
        EXPECT_EQ(contents(folder + "/device.png"), "earlier device");
        EXPECT_EQ(everythingIn(folder), QStringList({ "device.png", "tab.png" }));
        // "../x.png" taken from the model folder would land exactly here, as a second name beside
        // "model".
        EXPECT_EQ(everythingIn(parent), QStringList({ "model" })) << "nothing is written outside the folder";
    }
}

// A package fails whole: whether it is refused at once or fails after some of its files
// were placed, the folder is left exactly as it was, nothing added, replaced or removed. On
// the later file systems the late failure replaces files the good package placed before.
TEST_F(PackageExtractionTest, AFailedPackageLeavesTheFolderExactlyAsItWas)
{
    struct Case {
        const char *name;
        QList<ZipEntry> entries;
        bool ok;
        // Stays empty for a failing case, so the expected folder is then simply the folder as it
        // was.
        Snapshot changes {}; // in the folder, when ok
    };
    // The order matters, because the folder is not reset between cases or rounds. The good package
    // comes last, so the first round meets only the earlier files, while the later rounds also
    // meet added/deep/key.png and have to put it back after the late failure.
    const std::vector<Case> cases {
        { "one name twice",
            { { "device.png", "new device" }, { "added.png", "added" }, { "device.png", "newer device" } }, false },
        { "a folder and a file of one name", { { "device.png", "new" }, { "icons/", "" }, { "icons", "file" } },
            false },
        { "a name that repeats another through \"..\"", { { "device.png", "new" }, { "icons/../device.png", "newer" } },
            false },
        // The earlier images hold a file "service": the package's file under a folder of that
        // name can only fail when the files before it are already in place.
        { "a late failure",
            { { "device.png", "new device" }, { "added/deep/key.png", "key" }, { "service/x.png", "x" } }, false },
        { "a good package", { { "device.png", "new device" }, { "added/deep/key.png", "key" } }, true,
            { { "device.png", "new device" }, { "added", "<folder>" }, { "added/deep", "<folder>" },
                { "added/deep/key.png", "key" } } },
    };
    writeFile(folder + QStringLiteral("/service"), "earlier service");
    for (const FileSystem &fileSystem : FileSystems) {
        links.refusal = fileSystem.linkRefusal;
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(fileSystem.name) + ", " + c.name);
            // Taken anew for each case, since a good package from an earlier round has changed the
            // folder. The listed changes are then laid over it; in later rounds they are equal to
            // what is already there.
            Snapshot expected = snapshot();
            for (const auto &[path, data] : c.changes)
                expected[path] = data;
            const auto result = unzip(c.entries);
            EXPECT_EQ(result.ok, c.ok) << result.error.toStdString();
            EXPECT_EQ(snapshot(), expected);
            EXPECT_EQ(everythingIn(parent), QStringList({ "model" }));
        }
    }
}

TEST_F(PackageExtractionTest, AFullDiskLeavesTheEarlierImagesAndSaysWhy)
{
    // Needs a small file system that can be filled; where none can be set up, the test is skipped
    // with the reason.
    testsupport::FullFileSystem disk;
    if (disk.unavailable())
        GTEST_SKIP() << qPrintable(*disk.unavailable());
    // Only the model folder moves to the small disk. The archive stays in its own temporary
    // folder, so writing it does not run out of space.
    folder = disk.path() + QStringLiteral("/model");
    ASSERT_TRUE(QDir().mkpath(folder));
    writeFile(folder + QStringLiteral("/device.png"), "earlier device");
    const Snapshot before = snapshot();
    // Comes after the earlier image and the snapshot, because creating the image needs free space.
    disk.fill();

    const auto result = unzip({ { "device.png", "new device" } });

    EXPECT_FALSE(result.ok);
    // The system's own message has to reach the caller, not a general statement that unpacking
    // failed.
    EXPECT_EQ(result.error, QStringLiteral("No space left on device"));
    EXPECT_EQ(snapshot(), before);
}

// An unpacking cut short (the process killed) leaves its temporary folders in the model
// folder; the next package that is unpacked removes them, and only them.
TEST_F(PackageExtractionTest, TheNextUnpackingRemovesTheFoldersAnInterruptedOneLeft)
{
    const QString outside = testsupport::makeTemporaryFolder(QStringLiteral("outside"));
    writeFile(outside + QStringLiteral("/kept.png"), "outside");
    // One folder for each of the two name prefixes. They are given nested content below, so
    // removing them has to work recursively.
    const QStringList leftovers { ".replaced-a1B2c3", ".unpacking-x9Y8z7" };
    for (const QString &leftover : leftovers) {
        ASSERT_TRUE(QDir().mkpath(folder + "/" + leftover + "/deep"));
        writeFile(folder + "/" + leftover + "/0", "half a run");
        writeFile(folder + "/" + leftover + "/deep/device.png", "half a run");
    }
    // A link and a plain file that carry the same prefixes: the name alone must not be enough for
    // removal. Following the link would empty the outside folder.
    ASSERT_TRUE(QFile::link(outside, folder + QStringLiteral("/.replaced-link")));
    writeFile(folder + QStringLiteral("/.unpacking-note"), "a file, not a folder of ours");

    const Snapshot before = snapshot();
    // The leftovers survive a refused package as well; they go only once a package is accepted.
    EXPECT_FALSE(unzip({ { "device.png", "new" }, { "../x.png", "escaped" } }).ok);
    EXPECT_EQ(snapshot(), before) << "a refused package touches nothing";

    const auto result = unzip({ { "device.png", "new device" } });
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_EQ(everythingIn(folder), QStringList({ ".replaced-link", ".unpacking-note", "device.png", "tab.png" }));
    EXPECT_EQ(contents(folder + "/device.png"), "new device");
    EXPECT_EQ(contents(outside + "/kept.png"), "outside") << "a link is not followed";
}

// Calls the extraction directly, because the fixture's unzip() would write a well-formed archive
// over the prepared one.
TEST_F(PackageExtractionTest, RejectsWhatIsNoArchiveOrADamagedOne)
{
    const QString archive = archiveFolder + QStringLiteral("/package.zip");
    writeFile(archive, "not a zip archive");
    EXPECT_FALSE(PackageExtraction::unzip(archive, folder, Limits, links).ok);
    EXPECT_FALSE(PackageExtraction::unzip(archiveFolder + QStringLiteral("/missing.zip"), folder, Limits, links).ok);

    // A flipped byte in the compressed data fails the entry's check value.
    QByteArray bytes = testsupport::zipBytes({ { "device.png", QByteArray(5000, 'a') }, { "tab.png", "new tab" } });
    // The first occurrence of the name is in the entry's own header, in front of its data, so a
    // position just behind it lies in the data. The list of entries at the end of a zip file
    // repeats the name later.
    const qsizetype data = bytes.indexOf("device.png") + qsizetype(strlen("device.png"));
    // XOR with a value other than zero always changes the byte, whatever it was.
    bytes[data + 2] = char(bytes[data + 2] ^ 0x55);
    writeFile(archive, bytes);
    EXPECT_FALSE(PackageExtraction::unzip(archive, folder, Limits, links).ok);
    EXPECT_EQ(contents(folder + "/device.png"), "earlier device");
    // The second entry is undamaged, yet it must not be placed either.
    EXPECT_EQ(contents(folder + "/tab.png"), "earlier tab");
}

// A link already in the folder does not lead an entry out of it.
TEST_F(PackageExtractionTest, DoesNotFollowALinkInTheFolder)
{
    // The entry name "icons/x.png" is harmless in itself; only the link already on the disk would
    // carry it outside.
    const QString outside = testsupport::makeTemporaryFolder(QStringLiteral("outside"));
    ASSERT_TRUE(QFile::link(outside, folder + QStringLiteral("/icons")));
    const auto result = unzip({ { "icons/x.png", "escaped" } });
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(QDir(outside).isEmpty());
}

} // namespace
