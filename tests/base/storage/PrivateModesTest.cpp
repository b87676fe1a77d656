/*
 * Runs the storage code with its paths missing or already present with a wide mode, and checks
 * that the folders end as 700 and the database file as 600. The fixture points HOME at a temporary
 * folder before a test body runs and puts the environment back afterwards. Modes are compared as
 * octal text, so a failure shows both values in the usual notation.
 */
#include "base/storage/AppPaths.h"
#include "base/storage/OrvSqliteOperation.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <optional>

namespace
{

// A fresh HOME with no folder variables, so the application's own default places are used.
class ScopedHome
{
public:
    ScopedHome()
        : m_home(testsupport::makeTemporaryFolder(QStringLiteral("home")))
    {
        // m_home is already made here, so its folder was chosen under the caller's environment. An
        // unset variable is saved as nullopt, which keeps it apart from one set to an empty value.
        for (const char *name : Variables) {
            m_saved.append(qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt);
            qunsetenv(name);
        }
        qputenv("HOME", QFile::encodeName(m_home));
    }

    ~ScopedHome()
    {
        // m_saved was filled in the order of Variables, so one index serves both.
        for (qsizetype i = 0; i < m_saved.size(); ++i) {
            if (m_saved[i])
                qputenv(Variables[i], *m_saved[i]);
            else
                qunsetenv(Variables[i]);
        }
    }

    QString path() const { return m_home; }

private:
    static constexpr const char *Variables[]
        = { "HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "DESKLOOM_DOCUMENTS_DIR", "DESKLOOM_CONFIG_DIR" };

    QString m_home;
    QList<std::optional<QByteArray>> m_saved;
};

// Qt's permission flags do not have the numeric values of Unix mode bits, so this table translates
// in both directions, for modeOf() and permissionsOf().
const std::pair<QFileDevice::Permission, int> ModeBits[]
    = { { QFileDevice::ReadOwner, 0400 }, { QFileDevice::WriteOwner, 0200 }, { QFileDevice::ExeOwner, 0100 },
          { QFileDevice::ReadGroup, 040 }, { QFileDevice::WriteGroup, 020 }, { QFileDevice::ExeGroup, 010 },
          { QFileDevice::ReadOther, 04 }, { QFileDevice::WriteOther, 02 }, { QFileDevice::ExeOther, 01 } };

// The mode in octal digits, as a failure message should show it.
std::string modeOf(const QString &path)
{
    const QFileDevice::Permissions permissions = QFileInfo(path).permissions();
    int mode = 0;
    for (const auto &[permission, bit] : ModeBits)
        mode |= permissions.testFlag(permission) ? bit : 0;
    return QString::number(mode, 8).toStdString();
}

QFileDevice::Permissions permissionsOf(int mode)
{
    QFileDevice::Permissions permissions;
    // For 0644 the mask is non-zero for ReadOwner, WriteOwner, ReadGroup and ReadOther, so just
    // these four are set.
    for (const auto &[permission, bit] : ModeBits)
        permissions.setFlag(permission, mode & bit);
    return permissions;
}

// How the folder or file is before the application first looks at it: missing or made with a mode.
class PrivateModes : public ::testing::TestWithParam<std::optional<int>>
{
protected:
    void prepareFolder(const QString &relative)
    {
        if (!GetParam())
            return;
        const QString path = home.path() + QLatin1Char('/') + relative;
        ASSERT_TRUE(QDir().mkpath(path));
        // Setting the mode after mkpath() keeps the umask out of the result. Parent folders do not
        // get this mode.
        ASSERT_TRUE(QFile::setPermissions(path, permissionsOf(*GetParam())));
        ASSERT_EQ(modeOf(path), QString::number(*GetParam(), 8).toStdString());
    }

    ScopedHome home;
};

TEST_P(PrivateModes, DocumentsAndConfigFoldersAreOpenToTheOwnerOnly)
{
    prepareFolder(QStringLiteral(".local/share/deskloom/Documents"));
    prepareFolder(QStringLiteral(".config/deskloom"));

    const QString documents = AppPaths::documentsDirectory();
    const QString config = AppPaths::configDirectory();

    EXPECT_EQ(documents, home.path() + QStringLiteral("/.local/share/deskloom/Documents"));
    EXPECT_EQ(config, home.path() + QStringLiteral("/.config/deskloom"));
    EXPECT_EQ(modeOf(documents), "700");
    EXPECT_EQ(modeOf(config), "700");
}

TEST_P(PrivateModes, DatabaseIsReadableByTheOwnerOnly)
{
    // QFile::open() creates no folders and neither does this test, so the database's folder has to
    // exist once this call returns.
    const QString path = OrvSqliteOperation::defaultDatabasePath();
    if (GetParam()) {
        QFile existing(path);
        ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
        existing.close();
        // The mask drops the execute bits: 0755 becomes 0644 and 0777 becomes 0666.
        ASSERT_TRUE(QFile::setPermissions(path, permissionsOf(*GetParam() & 0666)));
    }
    OrvSqliteOperation database(path);
    ASSERT_TRUE(database.dataBase().isOpen());
    // SQLite takes an empty file as a new database, and creating a table makes it write there
    // before the mode is read.
    ASSERT_TRUE(QSqlQuery(database.dataBase()).exec(QStringLiteral("CREATE TABLE Probe (value)")));

    EXPECT_EQ(modeOf(path), "600");
}

INSTANTIATE_TEST_SUITE_P(Table, PrivateModes, ::testing::Values(std::nullopt, 0755, 0777),
    [](const ::testing::TestParamInfo<std::optional<int>> &info) {
        return info.param ? "Existing" + QString::number(*info.param, 8).toStdString() : std::string("Missing");
    });

} // namespace
