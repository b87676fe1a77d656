#pragma once

// The one diagnostic line of the application: "[build time] function [第N行] message".
// The format must be a string literal; outside text always travels as an argument.
#define AppLog(format, ...)                                                                                            \
    ::deskloom::appLogWrite(__TIME__, __PRETTY_FUNCTION__, __LINE__, format __VA_OPT__(, ) __VA_ARGS__)

namespace deskloom
{

void appLogWrite(const char *buildTime, const char *function, int line, const char *format, ...)
    __attribute__((format(printf, 4, 5)));

} // namespace deskloom
