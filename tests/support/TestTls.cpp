/*
 * Runs openssl twice, first for a self-signed CA and then for a server certificate signed with its
 * key. The server pair is loaded into Qt objects, while the CA stays a file path for the settings.
 * The result is made on first use and shared by later callers.
 */
#include "tests/support/TestTls.h"

#include "tests/support/TestEnvironment.h"

#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

namespace testsupport
{

namespace
{

bool runOpenssl(const QString &folder, const QStringList &arguments)
{
    QProcess openssl;
    openssl.setWorkingDirectory(folder);
    openssl.setProcessChannelMode(QProcess::MergedChannels);
    openssl.start(QStringLiteral("openssl"), arguments);
    // Waiting also fails when the program cannot be started; errorString() then explains it, as
    // there is no output to show.
    if (!openssl.waitForFinished(30000) || openssl.exitStatus() != QProcess::NormalExit || openssl.exitCode() != 0) {
        ADD_FAILURE() << "openssl " << qPrintable(arguments.join(QLatin1Char(' '))) << ": "
                      << openssl.readAll().constData() << qPrintable(openssl.errorString());
        return false;
    }
    return true;
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TestTlsMaterial generate()
{
    const QString folder = makeTemporaryFolder(QStringLiteral("tls"));
    // Options for both certificates: -x509 yields a certificate instead of a request, -nodes
    // leaves the key without a passphrase so that it can be read unattended, and the empty
    // configuration keeps the machine's own openssl settings out.
    const QStringList common { QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
        QStringLiteral("ec"), QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"),
        QStringLiteral("-nodes"), QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-config"),
        QStringLiteral("/dev/null") };
    // The order matters, as the second run reads the ca.pem and ca.key written by the first and is
    // skipped if that failed. The address stands in subjectAltName because clients match an IP
    // address there.
    const bool made
        = runOpenssl(folder,
              common
                  + QStringList { QStringLiteral("-keyout"), QStringLiteral("ca.key"), QStringLiteral("-out"),
                      QStringLiteral("ca.pem"), QStringLiteral("-subj"), QStringLiteral("/CN=Deskloom Test CA"),
                      QStringLiteral("-addext"), QStringLiteral("basicConstraints=critical,CA:TRUE"),
                      QStringLiteral("-addext"), QStringLiteral("keyUsage=critical,keyCertSign") })
        && runOpenssl(folder,
            common
                + QStringList { QStringLiteral("-keyout"), QStringLiteral("server.key"), QStringLiteral("-out"),
                    QStringLiteral("server.pem"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
                    QStringLiteral("-CA"), QStringLiteral("ca.pem"), QStringLiteral("-CAkey"), QStringLiteral("ca.key"),
                    QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1"), QStringLiteral("-addext"),
                    QStringLiteral("basicConstraints=CA:FALSE"), QStringLiteral("-addext"),
                    QStringLiteral("extendedKeyUsage=serverAuth") });
    TestTlsMaterial material;
    // The material stays empty: no path, a null certificate and a null key.
    if (!made)
        return material;
    material.caCertificatePath = folder + QStringLiteral("/ca.pem");
    material.certificate = QSslCertificate(readFile(folder + QStringLiteral("/server.pem")), QSsl::Pem);
    // The algorithm has to match the "ec" key requested above, or the key comes out null.
    material.privateKey = QSslKey(readFile(folder + QStringLiteral("/server.key")), QSsl::Ec, QSsl::Pem);
    // readFile() returns no bytes for an unreadable file, which shows up here as a null
    // certificate or key.
    EXPECT_FALSE(material.certificate.isNull());
    EXPECT_FALSE(material.privateKey.isNull());
    return material;
}

} // namespace

const TestTlsMaterial &testTlsMaterial()
{
    // A failed attempt is kept as well, so openssl is not run again in this process.
    static const TestTlsMaterial material = generate();
    return material;
}

} // namespace testsupport
