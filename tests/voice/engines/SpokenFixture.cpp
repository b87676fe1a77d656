/*
 * Makes test speech by running two command-line tools one after the other, each leaving a file in
 * the work folder, and returns the second file's bytes. The first step that fails ends the work
 * with an empty array and its reason in error.
 */
#include "tests/voice/engines/SpokenFixture.h"

#include <QFile>
#include <QProcess>

namespace voicetest
{

namespace
{

// Waits up to 30 seconds. A program that cannot start, times out, crashes or exits with a non-zero
// code counts as failed; error is left untouched on success.
bool run(const QString &program, const QStringList &arguments, QString &error)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        error = QStringLiteral("%1 failed (is it installed? scripts/setup.sh): %2")
                    .arg(program, process.errorString() + QString::fromLocal8Bit(process.readAllStandardError()));
        return false;
    }
    return true;
}

} // namespace

QByteArray spokenPcm(const QString &words, const QString &workFolder, QString &error)
{
    const QString spoken = workFolder + QStringLiteral("/spoken.wav");
    const QString converted = workFolder + QStringLiteral("/spoken.raw");
    if (!run(QStringLiteral("espeak-ng"),
            { QStringLiteral("-v"), QStringLiteral("en-us"), QStringLiteral("-s"), QStringLiteral("140"),
                QStringLiteral("-w"), spoken, words },
            error))
        return {};
    // Raw output has no header, so the file is samples alone: 32000 bytes a second, with each half
    // second of padding adding 16000.
    if (!run(QStringLiteral("sox"),
            { QStringLiteral("-q"), spoken, QStringLiteral("-r"), QStringLiteral("16000"), QStringLiteral("-c"),
                QStringLiteral("1"), QStringLiteral("-b"), QStringLiteral("16"), QStringLiteral("-e"),
                QStringLiteral("signed-integer"), QStringLiteral("-L"), QStringLiteral("-t"), QStringLiteral("raw"),
                converted, QStringLiteral("pad"), QStringLiteral("0.5"), QStringLiteral("0.5") },
            error))
        return {};
    QFile file(converted);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("cannot read %1").arg(converted);
        return {};
    }
    return file.readAll();
}

} // namespace voicetest
