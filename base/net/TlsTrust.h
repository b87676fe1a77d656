#pragma once

#include <QSslConfiguration>

class ServiceSettings;

// The TLS configuration of every HTTPS request: the system's trusted authorities plus
// the CA certificate files (PEM) named, comma-separated, by the setting
// "tls/extraCaCertificates". Peer verification always stays on.
namespace TlsTrust
{

QSslConfiguration configuration(const ServiceSettings &settings);

} // namespace TlsTrust
