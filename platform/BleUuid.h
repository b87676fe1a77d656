#pragma once

#include <QString>

namespace platform
{

// The canonical text of a Bluetooth UUID: four upper-case digits for a 16-bit UUID on the
// Bluetooth base UUID (0000xxxx-0000-1000-8000-00805f9b34fb), the 36-character upper-case
// form otherwise. "fff0", "FFF0" and "0000fff0-0000-1000-8000-00805f9b34fb" all give
// "FFF0". A text that is no UUID comes back upper-cased.
QString bleUuidText(const QString &uuid);

} // namespace platform
