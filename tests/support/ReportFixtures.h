#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace testsupport
{

// The mouse reports of tests/device/protocol/fixtures/reports.txt, by name. An unknown
// name or a malformed line stops the test run.
QByteArray reportFixture(const QString &name);
QStringList reportFixtureNames();

} // namespace testsupport
