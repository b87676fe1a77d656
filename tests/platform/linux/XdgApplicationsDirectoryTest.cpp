/*
 * Lists applications from fixture folders and compares paths, names and order with fixed
 * expectations. Each test first pins LANGUAGE through a scoped object, since the names depend on
 * it, and then builds the directory from a list of folders. The printer for InstalledApplication
 * makes a failed comparison show name and path.
 */
#include "platform/linux/XdgApplicationsDirectory.h"

#include <gtest/gtest.h>

namespace platform
{

void PrintTo(const InstalledApplication &application, std::ostream *out)
{
    *out << qPrintable(application.name) << " at " << qPrintable(application.path);
}

} // namespace platform

namespace
{

const QString Fixtures = QStringLiteral(DESKLOOM_APPLICATION_FIXTURES);
const QString System = Fixtures + QStringLiteral("/system");
const QString User = Fixtures + QStringLiteral("/user");

// Sets the language GLib reads names in while it lives.
class ScopedLanguage
{
public:
    // Both members are initialised before the body runs, so they hold the state from before the
    // change.
    explicit ScopedLanguage(const QByteArray &language)
        : m_wasSet(qEnvironmentVariableIsSet("LANGUAGE"))
        , m_previous(qgetenv("LANGUAGE"))
    {
        qputenv("LANGUAGE", language);
    }
    ~ScopedLanguage()
    {
        // A variable that was unset is removed again, not left behind as an empty one.
        if (m_wasSet)
            qputenv("LANGUAGE", m_previous);
        else
            qunsetenv("LANGUAGE");
    }

private:
    bool m_wasSet;
    QByteArray m_previous;
};

TEST(XdgApplicationsDirectory, ListsTheShownApplicationsOfEachFolderOnceInOrder)
{
    const ScopedLanguage english("en");
    using Applications = QList<platform::InstalledApplication>;
    // Folder order is precedence, the earlier folder winning. The first case lists nothing from
    // the sub folder although the third finds an entry there, so subfolders are not searched.
    const QList<std::pair<QStringList, Applications>> cases = {
        { { System },
            { { System + QStringLiteral("/calculator.desktop"), QStringLiteral("Calculator") },
                { System + QStringLiteral("/editor.desktop"), QStringLiteral("Editor") } } },
        // The user's entries hide the system's of the same name, a hidden one included.
        { { User, System }, { { User + QStringLiteral("/editor.desktop"), QStringLiteral("My Editor") } } },
        { { Fixtures + QStringLiteral("/none"), System + QStringLiteral("/sub") },
            { { System + QStringLiteral("/sub/inner.desktop"), QStringLiteral("Inner") } } },
        { {}, {} },
    };
    for (const auto &[folders, expected] : cases) {
        SCOPED_TRACE(qPrintable(folders.join(QLatin1Char(' '))));
        EXPECT_EQ(platform::XdgApplicationsDirectory(folders).installedApplications(), expected);
    }
}

TEST(XdgApplicationsDirectory, NamesApplicationsInTheSystemLanguage)
{
    const ScopedLanguage chinese("zh_CN");
    const QList<platform::InstalledApplication> applications
        = platform::XdgApplicationsDirectory({ System }).installedApplications();
    // Stops the test here when the list is empty, as first() needs an element.
    ASSERT_FALSE(applications.isEmpty());
    EXPECT_EQ(applications.first().name, QStringLiteral("计算器"));
}

} // namespace
