/*
 * Turns std::terminate into a saved report with the exception's type name, its message and the
 * call stack. registerHandler() remembers a custom predecessor and installs handleTermination(),
 * which collects the three parts, saves them and only then calls the predecessor, since that one
 * may not return. Ordinary Qt strings and allocation are used throughout, unlike in a signal
 * handler.
 */
#include "platform/linux/crash/JxCrashUncaughtExceptionHandler.h"

#include "platform/linux/crash/JxCrashFileTool.h"

#include <QString>
#include <QStringList>

#include <cstdlib>
#include <cxxabi.h>
#include <exception>
#include <memory>

#include <execinfo.h>
#include <signal.h>
#include <unistd.h>

namespace
{

// Null when the handler found was the runtime's default or none.
std::terminate_handler previousHandler = nullptr;

QString currentExceptionName()
{
    // Works for a thrown value of whatever type: throw 42 has the type name "i", demangled to
    // "int". Null means that terminate was called with no exception in flight.
    const std::type_info *type = abi::__cxa_current_exception_type();
    if (!type)
        return {};
    int status = 0;
    const std::unique_ptr<char, decltype(&std::free)> demangled(
        abi::__cxa_demangle(type->name(), nullptr, nullptr, &status), &std::free);
    return QString::fromUtf8(status == 0 && demangled ? demangled.get() : type->name());
}

QString currentExceptionReason()
{
    const std::exception_ptr current = std::current_exception();
    if (!current)
        return {};
    try {
        // Throwing again is how the message is reached from an exception_ptr; types outside
        // std::exception give an empty reason.
        std::rethrow_exception(current);
    } catch (const std::exception &exception) {
        return QString::fromUtf8(exception.what());
    } catch (...) {
    }
    return {};
}

QString callStackSymbols()
{
    void *frames[128];
    const int count = backtrace(frames, 128);
    // The array and its strings are one allocated block, so a single free releases them; null when
    // it could not be allocated.
    const std::unique_ptr<char *, decltype(&std::free)> symbols(backtrace_symbols(frames, count), &std::free);
    QStringList lines;
    for (int i = 0; symbols && i < count; ++i)
        lines << QString::fromLocal8Bit(symbols.get()[i]);
    return lines.join(QLatin1Char('\n'));
}

[[noreturn]] void handleTermination()
{
    // One arg() call with three values substitutes them in a single pass, so a "%2" inside an
    // exception's text stays as it is.
    const QString report = QStringLiteral("========uncaughtException异常错误报告========\nname:%1\nreason:\n%2\n"
                                          "callStackSymbols:\n%3")
                               .arg(currentExceptionName(), currentExceptionReason(), callStackSymbols());
    JxCrashFileTool::saveCrashLog(report, QStringLiteral("Crash(Uncaught)"));
    if (previousHandler)
        previousHandler();
    kill(getpid(), SIGKILL);
    // kill() is declared as returning, so this keeps the [[noreturn]] promise.
    std::_Exit(EXIT_FAILURE);
}

bool isRuntimeDefault(std::terminate_handler handler)
{
    return handler == nullptr || handler == &__gnu_cxx::__verbose_terminate_handler || handler == &std::abort;
}

} // namespace

void JxCrashUncaughtExceptionHandler::registerHandler()
{
    const std::terminate_handler current = std::get_terminate();
    // On a repeated registration the handler found is this one; storing it would make
    // handleTermination() call itself.
    if (current != &handleTermination)
        previousHandler = isRuntimeDefault(current) ? nullptr : current;
    std::set_terminate(&handleTermination);
}
