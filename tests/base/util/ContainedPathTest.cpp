/*
 * Checks ContainedPath::resolve, which joins a name to a folder and returns an empty string if the
 * result would not lie inside it. The fixture builds real files and symbolic links, because a name
 * can lead out through a link as well as through "..".
 */
#include "base/util/ContainedPath.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace
{

class ContainedPathTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_root = testsupport::makeTemporaryFolder(QStringLiteral("contained"));
        m_folder = m_root + QStringLiteral("/model");
        // mkpath also creates the model folder itself, so this has to come before the files and
        // links placed in it.
        QDir().mkpath(m_folder + QStringLiteral("/sub"));
        touch(m_folder + QStringLiteral("/pic.png"));
        touch(m_root + QStringLiteral("/secret.png"));
        // The first argument is the target, the second the link. Two links lead out of the folder,
        // one stays inside, and the last points outside at a file that does not exist.
        QFile::link(m_root + QStringLiteral("/secret.png"), m_folder + QStringLiteral("/outside.png"));
        QFile::link(m_root, m_folder + QStringLiteral("/up"));
        QFile::link(m_folder + QStringLiteral("/pic.png"), m_folder + QStringLiteral("/inside.png"));
        QFile::link(m_root + QStringLiteral("/missing.png"), m_folder + QStringLiteral("/dangling.png"));
    }

    // Opening for writing is enough to create an empty file; its content plays no part.
    static void touch(const QString &path)
    {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
    }

    QString m_root;
    QString m_folder;
};

TEST_F(ContainedPathTest, KeepsNamesInsideTheFolderAndRefusesEveryWayOut)
{
    struct Case {
        const char *name;
        const char *expected; // relative to the folder; nullptr: refused
    };
    // The target need not exist, so missing.png is accepted, but dangling.png is refused because
    // its link leads outside. inside.png comes back under its own name, not that of its target.
    // Names that come down to the folder itself, such as "." and "sub/..", are refused.
    const Case cases[] = {
        { "pic.png", "pic.png" },
        { "sub/new.png", "sub/new.png" },
        { "sub/../pic.png", "pic.png" },
        { "./pic.png", "pic.png" },
        { "missing.png", "missing.png" },
        { "inside.png", "inside.png" },
        { "", nullptr },
        { ".", nullptr },
        { "sub/..", nullptr },
        { "../secret.png", nullptr },
        { "sub/../../secret.png", nullptr },
        { "/etc/passwd", nullptr },
        { "outside.png", nullptr },
        { "up/secret.png", nullptr },
        { "dangling.png", nullptr },
    };
    for (const Case &c : cases) {
        const QString resolved = ContainedPath::resolve(m_folder, QString::fromUtf8(c.name));
        if (c.expected)
            EXPECT_EQ(resolved, m_folder + QLatin1Char('/') + QString::fromUtf8(c.expected)) << c.name;
        else
            EXPECT_TRUE(resolved.isEmpty()) << c.name << " -> " << qPrintable(resolved);
    }
}

TEST_F(ContainedPathTest, AFolderGivenThroughALinkOrRelativelyStillWorks)
{
    QFile::link(m_folder, m_root + QStringLiteral("/alias"));
    // The result keeps the folder as the caller spelled it, with the alias not replaced by its
    // target, and a trailing slash is not doubled.
    EXPECT_EQ(ContainedPath::resolve(m_root + QStringLiteral("/alias"), QStringLiteral("pic.png")),
        m_root + QStringLiteral("/alias/pic.png"));
    EXPECT_EQ(ContainedPath::resolve(m_root + QStringLiteral("/alias/"), QStringLiteral("pic.png")),
        m_root + QStringLiteral("/alias/pic.png"));
    // A folder that does not exist gives an empty result for an otherwise good name.
    EXPECT_TRUE(ContainedPath::resolve(m_root + QStringLiteral("/nowhere"), QStringLiteral("pic.png")).isEmpty());
}

} // namespace
