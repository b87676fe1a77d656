#pragma once

// Reports an uncaught C++ exception (the terminate handler) as "Crash(Uncaught)", hands it
// to the terminate handler installed before, then kills the process.
class JxCrashUncaughtExceptionHandler
{
public:
    // Keeps the current terminate handler, unless it is the runtime's own (which aborts,
    // so the process would end as a second, signal crash), and installs this one.
    static void registerHandler();
};
