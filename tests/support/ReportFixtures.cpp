/*
 * Parses the fixture file once, on the first lookup, into a map of names to bytes that both public
 * functions read. Bad input ends the process through qFatal, so callers need no error path.
 */
#include "tests/support/ReportFixtures.h"

#include <QFile>
#include <QMap>
#include <QRegularExpression>

namespace testsupport
{

namespace
{

QMap<QString, QByteArray> load()
{
    QFile file(QStringLiteral(DESKLOOM_REPORT_FIXTURES));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        qFatal("Cannot read the report fixtures %s", DESKLOOM_REPORT_FIXTURES);
    static const QRegularExpression hexBytes(QStringLiteral("^([0-9a-fA-F]{2})+$"));
    QMap<QString, QByteArray> reports;
    int lineNumber = 0;
    while (!file.atEnd()) {
        ++lineNumber;
        const QString line = QString::fromUtf8(file.readLine()).section(QLatin1Char('#'), 0, 0).simplified();
        if (line.isEmpty())
            continue;
        const QString name = line.section(QLatin1Char(' '), 0, 0);
        // Spaces between bytes are optional: "move 01 0aff # note" gives the name "move" and the
        // bytes 01 0A FF.
        const QString bytes = line.section(QLatin1Char(' '), 1).remove(QLatin1Char(' '));
        // Checked first because fromHex() skips characters that are not hex digits. A name without
        // bytes or an odd number of digits fails here too.
        if (!hexBytes.match(bytes).hasMatch() || reports.contains(name))
            qFatal("Report fixture line %d is malformed or repeats a name", lineNumber);
        reports.insert(name, QByteArray::fromHex(bytes.toLatin1()));
    }
    return reports;
}

const QMap<QString, QByteArray> &reports()
{
    static const QMap<QString, QByteArray> loaded = load();
    return loaded;
}

} // namespace

QByteArray reportFixture(const QString &name)
{
    const auto found = reports().constFind(name);
    if (found == reports().cend())
        qFatal("No report fixture named %s", qUtf8Printable(name));
    return found.value();
}

QStringList reportFixtureNames()
{
    // Sorted by name, as QMap keeps its keys, not in file order.
    return reports().keys();
}

} // namespace testsupport
