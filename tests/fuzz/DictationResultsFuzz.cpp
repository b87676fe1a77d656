#include "voice/engines/IflyDictationResult.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

// The dictation service's answers: one input is one message. The reader must say "not an
// answer" or give a result whose type agrees with its code and its last flag.

namespace
{

void check(bool holds)
{
    if (!holds)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray message(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<IflyDictationResult> result = parseIflyDictationResult(message);
    if (!result)
        return 0;
    check(result->type >= 0 && result->type <= 3);
    check(result->last == (result->type == 3));
    if (result->code != 0)
        check(result->text.isEmpty() && result->type == 0);
    return 0;
}
