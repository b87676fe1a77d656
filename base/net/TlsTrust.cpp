/*
 * Builds a request's TLS configuration from Qt's default one plus the CA certificates the settings
 * name, keeping the parsed certificates in function-level statics between calls.
 */
#include "base/net/TlsTrust.h"

#include "base/storage/ServiceSettings.h"
#include "base/util/AppLog.h"

#include <QSslCertificate>

namespace TlsTrust
{

namespace
{

QList<QSslCertificate> readCertificates(const QStringList &paths)
{
    QList<QSslCertificate> certificates;
    for (const QString &path : paths) {
        const QList<QSslCertificate> fromFile = QSslCertificate::fromPath(path, QSsl::Pem);
        // An unreadable file is logged and adds nothing; the loop goes on, so the certificates
        // from the other paths still count.
        if (fromFile.isEmpty())
            AppLog("No CA certificate could be read from %s", qUtf8Printable(path));
        certificates += fromFile;
    }
    return certificates;
}

} // namespace

QSslConfiguration configuration(const ServiceSettings &settings)
{
    // Read the files again only when the setting changes.
    static QStringList cachedPaths;
    static QList<QSslCertificate> cachedCertificates;
    const QStringList paths = settings.listValue(QStringLiteral("tls/extraCaCertificates"));
    if (paths != cachedPaths) {
        cachedCertificates = readCertificates(paths);
        cachedPaths = paths;
    }

    // defaultConfiguration returns a copy, so the certificates added below do not change the
    // default of the whole process.
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    if (!cachedCertificates.isEmpty())
        tls.addCaCertificates(cachedCertificates);
    return tls;
}

} // namespace TlsTrust
