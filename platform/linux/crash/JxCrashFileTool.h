#pragma once

#include <QString>

// Writes crash reports as "<name> <yyyy-MM-dd HH:mm:ss>.log" ("Crash <time>.log" without a
// name) into the folder "Crash" of the current directory. Every failure is ignored: a
// crashing process has nobody to tell.
class JxCrashFileTool
{
public:
    // The folder, created when missing.
    static QString crashDirectory();
    // Writes the report atomically as UTF-8; an empty report writes nothing. Not for signal
    // handlers.
    static void saveCrashLog(const QString &report, const QString &fileName);

    // Opens the folder now and notes the local time's offset, so that a signal handler can
    // write its report later with async-signal-safe calls only.
    static void prepareSignalSafeLog();
    // Opens a temporary file for the report of that name in the prepared folder; -1 when
    // there is none. Async-signal-safe.
    static int beginSignalSafeLog(const char *name);
    // Closes the file and gives it its final name. Async-signal-safe.
    static void endSignalSafeLog(int fd);
};
