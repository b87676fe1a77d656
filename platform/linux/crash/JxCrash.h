#pragma once

#include <QString>

// The crash reporter: writes a report of an uncaught exception or a fatal signal into the
// folder "Crash" of the current directory, then ends the process. Nothing installs it.
class JxCrash
{
public:
    // Installs the exception handler, then the signal handlers.
    static void registerHandler();
    static QString crashDirectory();
};
