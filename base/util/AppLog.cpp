#include "base/util/AppLog.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace deskloom
{

void appLogWrite(const char *buildTime, const char *function, int line, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    char *message = nullptr;
    const int length = vasprintf(&message, format, args);
    va_end(args);
    // One fprintf per line, so lines from several threads never interleave.
    std::fprintf(stdout, "[%s] %s [第%d行] %s\n", buildTime, function, line, length >= 0 ? message : format);
    std::fflush(stdout);
    std::free(message);
}

} // namespace deskloom
