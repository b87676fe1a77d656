/*
 * Runs the openssl command line tool as a child process and returns what it writes, and draws
 * random secrets for the tests.
 */
#include "tests/device/config/OpensslEnc.h"

#include <QProcess>
#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace testsupport
{

QByteArray opensslEnc(const QString &cipher, const QByteArray &key, const QByteArray &iv, const QByteArray &input,
    const QStringList &options)
{
    QStringList arguments { QStringLiteral("enc"), cipher, QStringLiteral("-K"), QString::fromLatin1(key.toHex()) };
    // ECB callers pass a null iv, which leaves the option out; an empty but non-null one would
    // still add it.
    if (!iv.isNull())
        arguments << QStringLiteral("-iv") << QString::fromLatin1(iv.toHex());
    QProcess process;
    process.start(QStringLiteral("openssl"), arguments + options);
    process.write(input);
    // The tool reads its input to the end, so without this it would wait until the timeout.
    process.closeWriteChannel();
    // EXPECT rather than ASSERT, because a fatal check cannot be used in a function that returns a
    // value.
    EXPECT_TRUE(process.waitForFinished(10000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().constData();
    return process.readAllStandardOutput();
}

QString randomSecret(int length)
{
    static const QString alphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789");
    QString secret;
    for (int index = 0; index < length; ++index)
        secret += alphabet[QRandomGenerator::global()->bounded(int(alphabet.size()))];
    return secret;
}

} // namespace testsupport
