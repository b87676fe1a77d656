/*
 * Ties the parser to a session and neighbours that a test can inspect. A named report goes in
 * through receive(), the parser updates the session's mouse record, and the test reads that
 * record, the neighbours or the posted names. Members are built in declaration order, so the
 * session and the scheduler override are in place before the parser.
 */
#pragma once

#include "base/session/RVUserInfoData.h"
#include "base/util/NotificationCenter.h"
#include "base/util/NotificationNames.h"
#include "device/protocol/ConnectionDataManager.h"
#include "tests/device/protocol/ReportParserFakes.h"
#include "tests/support/ManualScheduler.h"
#include "tests/support/ReportFixtures.h"

#include <QObject>

#include <gtest/gtest.h>

namespace testsupport
{

// A report parser of its own, with recording neighbours, its own session, a manual
// clock and the list of notifications it posted.
class ReportParserTest : public ::testing::Test, protected FakeReportParserNeighbours
{
protected:
    ReportParserTest()
    {
        for (const char *name :
            { NotificationName::RefreshView, NotificationName::RefreshPower, NotificationName::KeyboardEvent }) {
            // The name is captured by value because the loop variable no longer exists when a
            // notification arrives.
            NotificationCenter::defaultCenter().addObserver(QString::fromLatin1(name), &observer,
                [this, name](const QVariant &) { posted << QString::fromLatin1(name); });
        }
    }

    void receive(const QString &fixture, bool overBluetooth = false)
    {
        parser.beginProcessingTheConnectionData(reportFixture(fixture), overBluetooth);
    }

    // Looks the record up anew at each call; the session must hold one by then.
    RVMouseInfoItem &mouse() { return *session.mouseInfoItem(); }

    RVUserInfoData session;
    ManualScheduler scheduler;
    ScopedScheduler schedulerScope { scheduler };
    ConnectionDataManager parser { collaborators(session) };
    QObject observer;
    QStringList posted;
};

} // namespace testsupport
