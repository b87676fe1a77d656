#pragma once

namespace testsupport
{

// While it lives, the calling thread meets file modes as their owner does, also where the
// tests run as root: it puts down the capabilities that let root read and write any file
// (CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH), and takes them up again at the end.
class WithoutFileAccessOverride
{
public:
    WithoutFileAccessOverride();
    ~WithoutFileAccessOverride();
    WithoutFileAccessOverride(const WithoutFileAccessOverride &) = delete;
    WithoutFileAccessOverride &operator=(const WithoutFileAccessOverride &) = delete;

private:
    unsigned m_effective = 0;
    bool m_changed = false;
};

} // namespace testsupport
