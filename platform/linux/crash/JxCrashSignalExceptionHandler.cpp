/*
 * Writes a report when a fatal signal arrives and ends the process. Registration prepares the log
 * folder, records the earlier dispositions and then installs handleSignal(). On a signal,
 * handleSignal() sets a flag against re-entry, writes the report, resets the dispositions, calls
 * the recorded predecessor if there is one and sends SIGKILL. The arrays of earlier actions are
 * filled at registration and read in the handler, which finds its slot by the signal's position in
 * HandledSignals.
 */
#include "platform/linux/crash/JxCrashSignalExceptionHandler.h"

#include "platform/linux/crash/DecimalText.h"
#include "platform/linux/crash/JxCrashFileTool.h"

#include <array>
#include <cstring>

#include <execinfo.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

namespace
{

struct HandledSignal {
    int number;
    const char *name;
};

// In the order of installation.
constexpr std::array<HandledSignal, 8> HandledSignals { {
    { SIGABRT, "SIGABRT" },
    { SIGBUS, "SIGBUS" },
    { SIGFPE, "SIGFPE" },
    { SIGILL, "SIGILL" },
    { SIGPIPE, "SIGPIPE" },
    { SIGSEGV, "SIGSEGV" },
    { SIGSYS, "SIGSYS" },
    { SIGTRAP, "SIGTRAP" },
} };

constexpr std::array<int, 8> ResetOrder { SIGSEGV, SIGFPE, SIGBUS, SIGTRAP, SIGABRT, SIGILL, SIGPIPE, SIGSYS };

constexpr int MaxFrames = 128;

// Indexed like HandledSignals; an action is meaningful only where previousKept holds true for the
// same index.
std::array<struct sigaction, HandledSignals.size()> previousActions {};
std::array<bool, HandledSignals.size()> previousKept {};
bool pipeWasIgnored = false;
// Of a type that may be read and written from a signal handler; it is not cleared again, as the
// process ends.
volatile sig_atomic_t handling = 0;

int indexOf(int signal)
{
    for (size_t i = 0; i < HandledSignals.size(); ++i) {
        if (HandledSignals[i].number == signal)
            return int(i);
    }
    return -1;
}

bool isHandlerFunction(const struct sigaction &action)
{
    // The two function pointers may share storage, so the flag decides which of them may be read.
    if (action.sa_flags & SA_SIGINFO)
        return action.sa_sigaction != nullptr;
    return action.sa_handler != SIG_DFL && action.sa_handler != SIG_IGN;
}

void writeText(int fd, const char *text)
{
    size_t left = strlen(text);
    while (fd >= 0 && left > 0) {
        // write() may take only part of the text, so the loop goes on from where it stopped and
        // gives up on an error.
        const ssize_t written = write(fd, text, left);
        if (written <= 0)
            return;
        text += written;
        left -= size_t(written);
    }
}

void writeNumber(int fd, long value)
{
    char text[25];
    crashtext::formatDecimal(value, 0, text);
    writeText(fd, text);
}

void writeReport(int signal)
{
    const int fd = JxCrashFileTool::beginSignalSafeLog("Crash(Signal)");
    if (fd < 0)
        return;
    const int index = indexOf(signal);
    writeText(fd, "Signal Exception:\n");
    writeText(fd, "Signal ");
    writeText(fd, index >= 0 ? HandledSignals[size_t(index)].name : "");
    writeText(fd, " was raised.\n");
    writeText(fd, "Call Stack:\n");
    void *frames[MaxFrames];
    const int count = backtrace(frames, MaxFrames);
    // The first frame is this handler.
    if (count > 1)
        backtrace_symbols_fd(frames + 1, count - 1, fd);
    writeText(fd, "threadInfo:\n");
    writeText(fd, "thread ");
    writeNumber(fd, long(gettid()));
    // Linux limits a thread name to 15 characters and a NUL.
    char name[16] = {};
    if (pthread_getname_np(pthread_self(), name, sizeof name) == 0 && name[0]) {
        writeText(fd, " name ");
        writeText(fd, name);
    }
    JxCrashFileTool::endSignalSafeLog(fd);
}

void resetDispositions()
{
    for (const int signal : ResetOrder) {
        struct sigaction action {
        };
        sigemptyset(&action.sa_mask);
        // Puts back the ignoring of SIGPIPE, so that a predecessor which writes to a closed socket
        // is not ended by it.
        action.sa_handler = signal == SIGPIPE && pipeWasIgnored ? SIG_IGN : SIG_DFL;
        sigaction(signal, &action, nullptr);
    }
}

void callPrevious(int signal, siginfo_t *info, void *context)
{
    const int index = indexOf(signal);
    // A signal whose earlier disposition was default or ignore has no function to call; the
    // caller's SIGKILL then ends the process.
    if (index < 0 || !previousKept[size_t(index)])
        return;
    const struct sigaction &previous = previousActions[size_t(index)];
    if (previous.sa_flags & SA_SIGINFO)
        previous.sa_sigaction(signal, info, context);
    else
        previous.sa_handler(signal);
}

void handleSignal(int signal, siginfo_t *info, void *context)
{
    // SA_NODEFER lets a fault inside this handler enter it again: end at once then.
    if (handling) {
        resetDispositions();
        kill(getpid(), SIGKILL);
        return;
    }
    handling = 1;
    writeReport(signal);
    // Comes before the predecessor is called: if that one raises the signal again or faults, the
    // default action takes it instead of this handler.
    resetDispositions();
    callPrevious(signal, info, context);
    // Reached when there was no predecessor or it returned. SIGKILL cannot be caught or ignored.
    kill(getpid(), SIGKILL);
}

} // namespace

void JxCrashSignalExceptionHandler::registerHandler()
{
    // The report is written where nothing may allocate: open the folder and load the
    // unwinder now.
    JxCrashFileTool::prepareSignalSafeLog();
    void *frames[1];
    backtrace(frames, 1);
    // Has to precede signalRegister(), which relies on pipeWasIgnored and would otherwise
    // overwrite the dispositions to be kept.
    backupOriginalHandler();
    signalRegister();
}

void JxCrashSignalExceptionHandler::backupOriginalHandler()
{
    for (size_t i = 0; i < HandledSignals.size(); ++i) {
        struct sigaction current {
        };
        // A null new action only queries the current one.
        if (sigaction(HandledSignals[i].number, nullptr, &current) != 0)
            continue;
        if (HandledSignals[i].number == SIGPIPE)
            pipeWasIgnored = !(current.sa_flags & SA_SIGINFO) && current.sa_handler == SIG_IGN;
        // Installing twice must not keep this handler as its own predecessor.
        const bool isOwn = (current.sa_flags & SA_SIGINFO) && current.sa_sigaction == handleSignal;
        // Leaves the slot as the first registration filled it, so the real predecessor is still
        // called.
        if (isOwn)
            continue;
        previousKept[i] = isHandlerFunction(current);
        if (previousKept[i])
            previousActions[i] = current;
    }
}

void JxCrashSignalExceptionHandler::signalRegister()
{
    for (const HandledSignal &handled : HandledSignals) {
        if (handled.number == SIGPIPE && pipeWasIgnored)
            continue;
        struct sigaction action {
        };
        sigemptyset(&action.sa_mask);
        action.sa_sigaction = handleSignal;
        // SA_SIGINFO selects the three-argument handler set above and is also what the check for
        // this handler in backupOriginalHandler() looks at.
        action.sa_flags = SA_SIGINFO | SA_NODEFER;
        sigaction(handled.number, &action, nullptr);
    }
}
