/*
 * Clears two capability bits in the calling thread's effective set and later restores the saved
 * set. The permitted set is left as it was, which is what allows the bits to be raised again.
 */
#include "tests/support/FileAccessOverride.h"

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace testsupport
{

namespace
{

constexpr unsigned OverrideCapabilities = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);

// The calling thread's capabilities; both overrides are in the first word.
bool readCapabilities(__user_cap_data_struct (&data)[2])
{
    __user_cap_header_struct header { _LINUX_CAPABILITY_VERSION_3, 0 };
    return syscall(SYS_capget, &header, data) == 0;
}

bool setEffective(unsigned effective)
{
    // Capset replaces all the sets at once, so the current ones are read first and only the
    // effective word is changed.
    __user_cap_data_struct data[2] {};
    if (!readCapabilities(data))
        return false;
    data[0].effective = effective;
    __user_cap_header_struct header { _LINUX_CAPABILITY_VERSION_3, 0 };
    return syscall(SYS_capset, &header, data) == 0;
}

} // namespace

WithoutFileAccessOverride::WithoutFileAccessOverride()
{
    __user_cap_data_struct data[2] {};
    // Without either override in effect there is nothing to drop or restore.
    if (!readCapabilities(data) || !(data[0].effective & OverrideCapabilities))
        return;
    m_effective = data[0].effective;
    m_changed = setEffective(m_effective & ~OverrideCapabilities);
}

WithoutFileAccessOverride::~WithoutFileAccessOverride()
{
    if (m_changed)
        setEffective(m_effective);
}

} // namespace testsupport
