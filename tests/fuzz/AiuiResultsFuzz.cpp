#include "base/util/JsonText.h"
#include "voice/engines/AiuiResult.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

// One input is one message of the AIUI service, read as the engine reads it: UTF-8 text
// that may hold a JSON object. A result it yields is of a known kind, and final exactly
// when the message says so.
// For long runs, libFuzzer's -close_fd_mask=1 silences the engine's log lines.

namespace
{

void check(bool holds, const char *what)
{
    if (holds)
        return;
    std::fprintf(stderr, "AIUI result fault: %s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<QJsonDocument> document = dictionaryWithJsonString(text);
    if (!document || !document->isObject())
        return 0;
    const QJsonObject message = document->object();
    const std::optional<AiuiResult> result = aiuiResultFromMessage(message);
    if (!result)
        return 0;
    check(result->type >= 0 && result->type <= 3, "a result of an unknown kind");
    check(result->isFinish == (result->type == 3), "final and the kind disagree");
    check(result->isFinish
            == message.value(QStringLiteral("data")).toObject().value(QStringLiteral("is_finish")).toBool(),
        "final without is_finish");
    return 0;
}
