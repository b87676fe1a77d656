#pragma once

#include <QSslCertificate>
#include <QSslKey>
#include <QString>

namespace testsupport
{

struct TestTlsMaterial {
    QString caCertificatePath; // PEM, for the "tls/extraCaCertificates" setting
    QSslCertificate certificate; // for 127.0.0.1, signed by that CA
    QSslKey privateKey;
};

// A test CA and a server certificate it signed, made with the openssl command once per
// test process under the isolated root. Fails the test when openssl is missing.
const TestTlsMaterial &testTlsMaterial();

} // namespace testsupport
