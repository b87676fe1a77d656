#pragma once

#include <QString>

// The addresses that pages may store for the desktop to open later (the voice search's
// query prefix, the M key's search engine and web address): web addresses only, never a
// file, a share or another program's scheme. The empty text, no address, is accepted.
namespace SettingAddresses
{

// An absolute http or https address with a host.
bool isWebAddress(const QString &text);
// A web address, or a host name with an optional port and path but no scheme, which the
// M key opens under https.
bool isKeyAddress(const QString &text);

} // namespace SettingAddresses
