#pragma once

#include <QString>

#include <optional>

// The computer's hardware address as "AA:BB:CC:DD:EE:FF" (upper-case digits), from the
// interface named by the setting "identity/hardwareInterface" or, when it is empty, the
// computer's own interface. Nothing when it cannot be read.
std::optional<QString> rv_getMacAddress();
