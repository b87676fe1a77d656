#pragma once

// Reports the fatal signals (SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGPIPE, SIGSEGV, SIGSYS,
// SIGTRAP) as "Crash(Signal)", hands them to the handler installed before, then kills the
// process. The handler uses async-signal-safe calls only.
class JxCrashSignalExceptionHandler
{
public:
    // backupOriginalHandler, then signalRegister.
    static void registerHandler();
    // Keeps the handler functions installed now (not the default or ignore dispositions).
    static void backupOriginalHandler();
    // Installs the handler for every signal, except SIGPIPE while it is ignored: sockets
    // rely on that, and a peer hanging up is no crash.
    static void signalRegister();
};
