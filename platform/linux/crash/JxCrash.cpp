/*
 * Forwards to the two handlers and the file tool, which do the work; the static methods here keep
 * no state of their own.
 */
#include "platform/linux/crash/JxCrash.h"

#include "platform/linux/crash/JxCrashFileTool.h"
#include "platform/linux/crash/JxCrashSignalExceptionHandler.h"
#include "platform/linux/crash/JxCrashUncaughtExceptionHandler.h"

void JxCrash::registerHandler()
{
    JxCrashUncaughtExceptionHandler::registerHandler();
    JxCrashSignalExceptionHandler::registerHandler();
}

QString JxCrash::crashDirectory()
{
    return JxCrashFileTool::crashDirectory();
}
