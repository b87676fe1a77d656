/*
 * Follows the light or dark setting from its source to the code that reacts to it. A mocked portal
 * on a private bus, or a fake source, feeds DarkModeManager, which passes the value on to
 * registered callbacks. Two kinds of registration are compared: the free excuteLight() reaches
 * views when the value flips, while the manager's member of the same name reports every
 * assignment. Both run a callback once on registering. The free function takes no manager, so a
 * SharedInstance registration must exist before it is called.
 */
#include "base/util/SharedInstance.h"
#include "platform/fake/FakeAppearanceSource.h"
#include "platform/linux/PortalAppearanceSource.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/StdoutCapture.h"
#include "tests/ui/appearance/MockPortal.h"
#include "ui/appearance/DarkModeManager.h"
#include "ui/appearance/ExcuteLight.h"

#include <QCoreApplication>
#include <QStringList>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace
{

// The portal's color-scheme values. Only PreferDark leads to dark; the other two both read as
// light.
constexpr uint NoPreference = 0;
constexpr uint PreferDark = 1;
constexpr uint PreferLight = 2;

// What the callbacks of one receiver's registrations saw, in order.
struct Seen {
    QStringList values;

    // The callbacks keep a pointer to this object, so it must not move or go away while the
    // receiver can still be called.
    void follow(QObject *receiver)
    {
        excuteLight<QObject>(
            receiver, [this](QObject *) { values << QStringLiteral("light"); },
            [this](QObject *) { values << QStringLiteral("dark"); });
    }
};

// The appearance of a desktop whose portal is mocked on a private session bus.
class PortalDesktop : public ::testing::Test
{
protected:
    // Without a value the bus runs with no portal on it. The order is fixed: the source needs the
    // bus, the manager needs the source, and the registration then makes that manager the shared
    // one.
    void startDesktop(std::optional<uint> portalScheme)
    {
        ASSERT_TRUE(m_portal.startBus()) << qPrintable(m_portal.error());
        if (portalScheme) {
            ASSERT_TRUE(m_portal.startPortal(*portalScheme)) << qPrintable(m_portal.error());
        }
        m_source = std::make_unique<platform::PortalAppearanceSource>(m_portal.sessionBus());
        m_manager = std::make_unique<DarkModeManager>(*m_source);
        m_registration = std::make_unique<SharedInstance<DarkModeManager>::Registration>(*m_manager);
    }

    void TearDown() override
    {
        // The registration refers to the manager and the manager to the source, so they are taken
        // down in the reverse order of startDesktop().
        m_registration.reset();
        m_manager.reset();
    }

    // Announces the scheme and waits until the manager has taken it.
    void announce(uint scheme)
    {
        // Taken before announcing, so an assignment that arrives during the call still counts.
        // countAssignments() must have been called earlier, or the wait below can never succeed.
        const int before = m_assignments;
        ASSERT_TRUE(m_portal.announce(scheme)) << qPrintable(m_portal.error());
        ASSERT_TRUE(testsupport::processEventsUntil([&] { return m_assignments > before; }));
    }

    void countAssignments()
    {
        QObject::connect(m_manager.get(), &DarkModeManager::systemDarkModeAssigned, [this] { ++m_assignments; });
    }

    testsupport::MockPortal m_portal;
    std::unique_ptr<platform::PortalAppearanceSource> m_source;
    std::unique_ptr<DarkModeManager> m_manager;
    std::unique_ptr<SharedInstance<DarkModeManager>::Registration> m_registration;
    int m_assignments = 0;
};

// The match ignores case but nothing else: surrounding space, longer words and values that are not
// strings, even the bytes "dark", all count as light.
TEST(Appearance, OnlyTheTextDarkInAnyCaseIsDark)
{
    const struct {
        QVariant style;
        bool dark;
    } cases[] = {
        { QStringLiteral("Dark"), true },
        { QStringLiteral("dark"), true },
        { QStringLiteral("DARK"), true },
        { QStringLiteral("dArK"), true },
        { QVariant(), false },
        { QString(), false },
        { QStringLiteral("Light"), false },
        { QStringLiteral(" dark"), false },
        { QStringLiteral("darker"), false },
        { 1, false },
        { QByteArray("dark"), false },
    };
    for (const auto &c : cases)
        EXPECT_EQ(DarkModeManager::isDarkStyle(c.style), c.dark) << qPrintable(c.style.toString());
}

TEST_F(PortalDesktop, StartingDarkRunsTheDarkCallbackOnceBeforeTheRegistrationReturns)
{
    startDesktop(PreferDark);
    EXPECT_TRUE(m_manager->systemDarkMode());
    QObject receiver;
    Seen seen;
    seen.follow(&receiver);
    // Checked before any events run, which proves that the callback came from within the
    // registration call. The look after 50 ms shows it is not repeated.
    EXPECT_EQ(seen.values, QStringList { "dark" });
    testsupport::processEventsFor(50);
    EXPECT_EQ(seen.values, QStringList { "dark" });
}

TEST_F(PortalDesktop, FlipsReachTheViewsOnceAndEveryAssignmentReachesTheManagersObservers)
{
    startDesktop(NoPreference);
    countAssignments();
    QObject view;
    Seen flips;
    flips.follow(&view);
    Seen second;
    second.follow(&view);
    QStringList assigned;
    // The member variant sees one "light" on registering and then one entry for each of the four
    // announcements, five in all. The views see the same first "light", skip PreferLight and the
    // second PreferDark because nothing changed, and end with three.
    m_manager->excuteLight(
        m_manager.get(), [&] { assigned << QStringLiteral("light"); }, [&] { assigned << QStringLiteral("dark"); });

    testsupport::StdoutCapture log;
    for (const uint scheme : { PreferLight, PreferDark, PreferDark, NoPreference })
        announce(scheme);

    const QStringList lightDarkLight { "light", "dark", "light" };
    EXPECT_EQ(flips.values, lightDarkLight);
    EXPECT_EQ(second.values, lightDarkLight);
    EXPECT_EQ(assigned, (QStringList { "light", "light", "dark", "dark", "light" }));
    const QString text = log.text();
    // The capture starts after the registrations, so these counts cover the four announcements
    // alone: two light and two dark, repeats included.
    EXPECT_EQ(text.count(QStringLiteral("正常模式")), 2) << qPrintable(text);
    EXPECT_EQ(text.count(QStringLiteral("黑夜模式")), 2) << qPrintable(text);
}

TEST_F(PortalDesktop, ADestroyedReceiverGetsNothing)
{
    startDesktop(NoPreference);
    countAssignments();
    auto gone = std::make_unique<QObject>();
    Seen seen;
    seen.follow(gone.get());
    QStringList managerSaw;
    QObject alsoGone;
    // This receiver stays alive, so its "dark" proves that the announcement was handled and that
    // the silence of the other one is due to its destruction. An empty light callback is allowed.
    m_manager->excuteLight(&alsoGone, {}, [&] { managerSaw << QStringLiteral("dark"); });
    gone.reset();

    announce(PreferDark);
    EXPECT_EQ(seen.values, QStringList { "light" });
    EXPECT_EQ(managerSaw, QStringList { "dark" });
}

TEST_F(PortalDesktop, NoPortalReadsAsLight)
{
    startDesktop(std::nullopt);
    // A missing portal gives an invalid style instead of an error, and an invalid style is not
    // dark.
    EXPECT_FALSE(m_source->interfaceStyle().isValid());
    EXPECT_FALSE(m_manager->systemDarkMode());
}

TEST_F(PortalDesktop, OnlyPreferDarkGivesTheDarkStyle)
{
    startDesktop(PreferLight);
    countAssignments();
    // PreferLight yields no style at all, not the text "Light"; a reader of the source cannot tell
    // it from NoPreference.
    EXPECT_FALSE(m_source->interfaceStyle().isValid());
    announce(PreferDark);
    EXPECT_EQ(m_source->interfaceStyle(), QVariant(QStringLiteral("Dark")));
    announce(NoPreference);
    EXPECT_FALSE(m_source->interfaceStyle().isValid());
}

TEST(Appearance, AnAssignmentOffTheMainThreadReachesViewsOnTheMainThreadInOrder)
{
    platform::FakeAppearanceSource source;
    DarkModeManager manager(source);
    SharedInstance<DarkModeManager>::Registration registration(manager);
    QObject view;
    QList<QThread *> threads;
    QStringList values;
    excuteLight<QObject>(
        &view,
        [&](QObject *) {
            values << QStringLiteral("light");
            threads << QThread::currentThread();
        },
        [&](QObject *) {
            values << QStringLiteral("dark");
            threads << QThread::currentThread();
        });
    QThread *assigningThread = nullptr;
    // The manager's own observers run directly on the thread that assigns, unlike the views. This
    // records which thread that was.
    manager.excuteLight(&view, {}, [&] { assigningThread = QThread::currentThread(); });

    std::thread worker([&] {
        manager.setSystemDarkMode(true);
        manager.setSystemDarkMode(false);
    });
    // Joining runs no event loop, so the two values posted to the main thread are still pending
    // afterwards.
    worker.join();
    EXPECT_NE(assigningThread, nullptr);
    EXPECT_NE(assigningThread, QCoreApplication::instance()->thread());
    // Queued: a value on the main thread now waits behind them.
    manager.setSystemDarkMode(true);
    // If the main thread delivered its own value at once, it would overtake the two from the
    // worker. Just the "light" from registering may be here yet.
    EXPECT_EQ(values, QStringList { "light" });

    // Delivers the three waiting values in the order they were assigned: dark, light, dark.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(values, (QStringList { "light", "dark", "light", "dark" }));
    for (QThread *thread : threads)
        EXPECT_EQ(thread, QCoreApplication::instance()->thread());
}

} // namespace
