/*
 * Tests the file manager that works inside one documents folder: building paths for audio files,
 * opening write handles, listing, measuring, clearing and deleting. Each test gets its own
 * temporary tree with a second folder beside the documents, and links lead from one to the other.
 * The tests thereby show that names and links cannot carry an operation out of the documents
 * folder. Failures come back as an empty path, a null handle, false or no value, in some cases
 * with a log line.
 */
#include "base/storage/RVSanboxFileManager.h"
#include "tests/support/StdoutCapture.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace
{

// The owner, group and other bits; Qt's separate "user" bits are left out.
constexpr QFileDevice::Permissions UnixModeBits = QFileDevice::ReadOwner | QFileDevice::WriteOwner
    | QFileDevice::ExeOwner | QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
    | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;

// An unreadable file and an empty one look the same here, so the tests compare the result with
// content that is not empty.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A failed ASSERT leaves only this helper, and the calling test goes on. The file is flushed and
// closed when it goes out of scope, so its content is on disk when the function returns.
void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << qPrintable(path);
    file.write(content);
}

// A documents folder of the test's own, and a folder beside it that stands for the rest
// of the user's disk.
class DocumentFiles : public ::testing::Test
{
protected:
    // The members are initialised in the order they are declared: root must precede the two paths
    // built from it, and documents must precede files. The manager is constructed before SetUp
    // creates the folder, so its constructor is given a path that does not exist yet.
    QString root = testsupport::makeTemporaryFolder(QStringLiteral("documents"));
    QString documents = root + QStringLiteral("/Documents");
    QString outside = root + QStringLiteral("/Outside");
    RVSanboxFileManager files { documents };

    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(documents));
        ASSERT_TRUE(QDir().mkpath(outside));
    }
};

TEST_F(DocumentFiles, AudioPathCreatesThePrivateFolderAndLogsOnce)
{
    testsupport::StdoutCapture log;
    EXPECT_EQ(files.getAFilePathBasedOnAFileName(QStringLiteral("a.pcm")), documents + QStringLiteral("/Audio/a.pcm"));
    const QFileInfo audio(documents + QStringLiteral("/Audio"));
    EXPECT_TRUE(audio.isDir());
    // The mask drops Qt's user bits, and the comparison is exact: mode 0700, with nothing for
    // group or others.
    EXPECT_EQ(
        audio.permissions() & UnixModeBits, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner)
        << "recordings of the user's voice are for the user only";

    // The folder exists by now, so the second path must come without a second log line.
    EXPECT_EQ(files.getAFilePathBasedOnAFileName(QStringLiteral("b.bin")), documents + QStringLiteral("/Audio/b.bin"));
    EXPECT_EQ(log.text().count(QStringLiteral("Audio folder created successfully.")), 1);
}

TEST_F(DocumentFiles, AudioPathCreatesMissingDocumentsFolder)
{
    // Neither New nor New/Documents exists, so the whole chain of parents has to be created along
    // with the audio folder.
    RVSanboxFileManager fresh(root + QStringLiteral("/New/Documents"));
    const QString path = fresh.getAFilePathBasedOnAFileName(QStringLiteral("a.pcm"));
    EXPECT_TRUE(QFileInfo(QFileInfo(path).path()).isDir());
}

TEST_F(DocumentFiles, NamesThatLeaveTheAudioFolderAreRefused)
{
    for (const QString &name : { QStringLiteral("../x"), QStringLiteral("/etc/passwd"), QStringLiteral("a/b"),
             QStringLiteral("."), QStringLiteral("..") }) {
        SCOPED_TRACE(qPrintable(name));
        EXPECT_TRUE(files.getAFilePathBasedOnAFileName(name).isEmpty());
        // The empty path of a refused name goes straight into the next call, which answers with
        // null. The two calls can therefore be chained without a check between them.
        EXPECT_EQ(files.createFileHandleWithPath(files.getAFilePathBasedOnAFileName(name), false), nullptr);
    }
    // From the audio folder ../x would end up here, directly in the documents folder.
    EXPECT_FALSE(QFileInfo::exists(documents + QStringLiteral("/x")));
    EXPECT_EQ(files.getAFilePathBasedOnAFileName(QStringLiteral("..x")), documents + QStringLiteral("/Audio/..x"))
        << "dots inside a name are harmless";
}

TEST_F(DocumentFiles, WriteHandleReplacesOrAppends)
{
    const QString path = documents + QStringLiteral("/recording.pcm");
    const QByteArray hundredBytes(100, 'a');
    struct Case {
        bool isAppend;
        QByteArray expected;
    };
    for (const Case &c : { Case { false, QByteArray("new") }, Case { true, hundredBytes + "new" } }) {
        SCOPED_TRACE(c.isAppend ? "append" : "replace");
        // Each case starts again from a hundred bytes, so the append case does not build on what
        // the replace case left.
        writeFile(path, hundredBytes);
        {
            std::unique_ptr<QFile> handle = files.createFileHandleWithPath(path, c.isAppend);
            ASSERT_NE(handle, nullptr);
            // The size is read before any write: replacing has already emptied the file on
            // opening, while appending still has its 100 bytes.
            EXPECT_EQ(handle->size(), c.isAppend ? 100 : 0);
            EXPECT_EQ(handle->write("new"), 3);
        }
        EXPECT_EQ(readAll(path), c.expected) << "the handle flushed and closed its file";
    }
}

TEST_F(DocumentFiles, NewFileIsReadableByAllAndWritableByItsOwner)
{
    const QString path = documents + QStringLiteral("/new.pcm");
    // The returned handle is a temporary and closes at the end of this statement. The expected
    // mode is 0644, unlike the audio folder, which is closed to others.
    ASSERT_NE(files.createFileHandleWithPath(path, false), nullptr);
    EXPECT_EQ(QFileInfo(path).permissions() & UnixModeBits,
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
}

TEST_F(DocumentFiles, NoHandleWithoutPathOrFolder)
{
    EXPECT_EQ(files.createFileHandleWithPath(QString(), false), nullptr);
    EXPECT_EQ(files.createFileHandleWithPath(documents + QStringLiteral("/missing/a.pcm"), false), nullptr);
    EXPECT_FALSE(QFileInfo::exists(documents + QStringLiteral("/missing"))) << "no folder is created";
}

TEST_F(DocumentFiles, ListsTheDirectEntries)
{
    writeFile(documents + QStringLiteral("/.hidden"), "x");
    ASSERT_TRUE(QDir().mkpath(documents + QStringLiteral("/Log/inner")));
    // Hidden names are listed, and inner is not, because only the top level counts. A folder that
    // does not exist gives no value, which differs from the empty list of an empty folder.
    EXPECT_EQ(files.getAllFileNamesInDocument(), QStringList({ QStringLiteral(".hidden"), QStringLiteral("Log") }));
    EXPECT_EQ(RVSanboxFileManager(root + QStringLiteral("/none")).getAllFileNamesInDocument(), std::nullopt);
}

TEST_F(DocumentFiles, SizeTextCountsFilesAtAnyDepthButNoLinks)
{
    EXPECT_EQ(files.getCacheSizeInDocument(), QStringLiteral("0.00 M"));

    ASSERT_TRUE(QDir().mkpath(documents + QStringLiteral("/Audio/deep")));
    writeFile(documents + QStringLiteral("/Audio/deep/a"), QByteArray(1024 * 1024, 'a'));
    writeFile(documents + QStringLiteral("/b"), QByteArray(512 * 1024, 'b'));
    // The outside file is reachable through both links. Counting 1 MiB and 0.5 MiB gives 1.50,
    // while following the links would add 3 MiB for each.
    writeFile(outside + QStringLiteral("/big"), QByteArray(3 * 1024 * 1024, 'c'));
    ASSERT_TRUE(QFile::link(outside, documents + QStringLiteral("/linkedFolder")));
    ASSERT_TRUE(QFile::link(outside + QStringLiteral("/big"), documents + QStringLiteral("/linkedFile")));

    EXPECT_EQ(files.getCacheSizeInDocument(), QStringLiteral("1.50 M"));
}

TEST_F(DocumentFiles, ClearingRemovesEveryEntryButNothingALinkLeadsTo)
{
    ASSERT_TRUE(QDir().mkpath(documents + QStringLiteral("/Audio/deep")));
    writeFile(documents + QStringLiteral("/Audio/deep/a"), "a");
    writeFile(documents + QStringLiteral("/.hidden"), "h");
    writeFile(outside + QStringLiteral("/keep"), "k");
    // One link leads to a folder and lies at the top level, the other leads to a file and lies
    // deeper, so both the direct entries and the removal of a subfolder meet a link.
    ASSERT_TRUE(QFile::link(outside, documents + QStringLiteral("/linkedFolder")));
    ASSERT_TRUE(QFile::link(outside + QStringLiteral("/keep"), documents + QStringLiteral("/Audio/linkedFile")));

    EXPECT_TRUE(files.clearCacheInDocument());

    EXPECT_EQ(files.getAllFileNamesInDocument(), QStringList());
    EXPECT_TRUE(QFileInfo(documents).isDir()) << "the folder itself stays";
    EXPECT_EQ(readAll(outside + QStringLiteral("/keep")), QByteArray("k"));
}

TEST_F(DocumentFiles, ClearingReportsAFailureAndGoesOn)
{
    ASSERT_TRUE(QDir().mkpath(documents + QStringLiteral("/Locked/inner")));
    writeFile(documents + QStringLiteral("/Locked/inner/a"), "a");
    writeFile(documents + QStringLiteral("/z"), "z");
    const QString locked = documents + QStringLiteral("/Locked/inner");
    // Removing a file needs write permission on its folder, not on the file, so taking it from
    // inner makes the file a impossible to remove.
    ASSERT_TRUE(QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    // Tries the removal directly, because a privileged user is not bound by the folder's mode and
    // the failure under test could not occur.
    if (QFile::remove(locked + QStringLiteral("/a")))
        GTEST_SKIP() << "running with the right to remove anything";

    testsupport::StdoutCapture log;
    EXPECT_FALSE(files.clearCacheInDocument());
    EXPECT_TRUE(log.text().contains(QStringLiteral("缓存清除错误：")));
    EXPECT_FALSE(QFileInfo::exists(documents + QStringLiteral("/z"))) << "the other entries went";
    // Gives the permission back so that the temporary tree can be removed afterwards.
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST_F(DocumentFiles, DeletesOneFileOrReportsItMissing)
{
    const QString path = documents + QStringLiteral("/a");
    writeFile(path, "a");
    testsupport::StdoutCapture log;

    EXPECT_TRUE(files.deleteFileWithFilePath(path));
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_TRUE(log.text().contains(QStringLiteral("删除文件成功")));

    // The file is gone after the first call, so the same path now takes the failing branch, whose
    // log line names the path.
    EXPECT_FALSE(files.deleteFileWithFilePath(path));
    EXPECT_TRUE(log.text().contains(QStringLiteral("文件不存在:") + path));
}

TEST_F(DocumentFiles, DeletingALinkKeepsItsTarget)
{
    writeFile(outside + QStringLiteral("/keep"), "k");
    const QString link = documents + QStringLiteral("/link");
    ASSERT_TRUE(QFile::link(outside, link));
    EXPECT_TRUE(files.deleteFileWithFilePath(link));
    // Asks for the link itself, since QFileInfo::exists follows a link and would answer for the
    // target.
    EXPECT_FALSE(QFileInfo(link).isSymLink());
    EXPECT_EQ(readAll(outside + QStringLiteral("/keep")), QByteArray("k"));
}

} // namespace
