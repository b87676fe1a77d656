/*
 * Saves crash reports in two ways. saveCrashLog() uses Qt and suits a process that can still
 * allocate. The signal path is split in three: prepareSignalSafeLog() opens the folder and notes
 * the time offset in normal running, beginSignalSafeLog() builds the names in static buffers and
 * opens a temporary file, and endSignalSafeLog() renames it using those same buffers, so one
 * report has to end before the next begins.
 */
#include "platform/linux/crash/JxCrashFileTool.h"

#include "platform/linux/crash/DecimalText.h"

#include <QDateTime>
#include <QDir>
#include <QSaveFile>

#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace
{

constexpr const char *FolderName = "Crash";
constexpr qsizetype MaxFileName = 255;

// Stays -1 until a folder has been opened, which makes beginSignalSafeLog() refuse.
int preparedFolder = -1;
long localOffsetSeconds = 0;
char finalName[MaxFileName + 1];
char temporaryName[MaxFileName + 1];

// Appends text to a fixed buffer, cutting it at the end.
class NameBuffer
{
public:
    explicit NameBuffer(char *buffer)
        : m_buffer(buffer)
    {
        m_buffer[0] = '\0';
    }

    void append(const char *text)
    {
        // Stops at 255 characters; the buffers have 256, so the NUL below fits.
        while (*text && m_length < MaxFileName)
            m_buffer[m_length++] = *text++;
        m_buffer[m_length] = '\0';
    }

    void appendNumber(long value, int width)
    {
        // Room for 24 digits, more than the 19 of the largest 64-bit long.
        char text[25];
        crashtext::formatDecimal(value, width, text);
        append(text);
    }

private:
    char *m_buffer;
    int m_length = 0;
};

// "yyyy-MM-dd HH:mm:ss" of the local time, from the clock and the offset noted earlier
// (localtime takes a lock a crashed thread may hold).
void appendLocalTime(NameBuffer &name)
{
    timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    const long long seconds = now.tv_sec + localOffsetSeconds;
    long long days = seconds / 86400;
    long long secondOfDay = seconds % 86400;
    // Division truncates towards zero, so a time before 1970 leaves a negative remainder: -1 gives
    // day 0 and second -1, corrected to day -1 and second 86399.
    if (secondOfDay < 0) {
        secondOfDay += 86400;
        --days;
    }
    // Civil date from days since 1970-01-01 (proleptic Gregorian calendar).
    days += 719468;
    // Years are counted from March here, which puts the leap day last, and an era is 400 years of
    // 146097 days in all. For 1970-01-01 the shifted day is 719468: era 4, day of era 135080, year
    // of era 369, day of year 306, month index 10, hence day 1, month 1 and year 369 + 1600 + 1 =
    // 1970.
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const long long dayOfEra = days - era * 146097;
    const long long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const long long monthIndex = (5 * dayOfYear + 2) / 153;
    const long long day = dayOfYear - (153 * monthIndex + 2) / 5 + 1;
    const long long month = monthIndex < 10 ? monthIndex + 3 : monthIndex - 9;
    const long long year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);

    name.appendNumber(long(year), 4);
    name.append("-");
    name.appendNumber(long(month), 2);
    name.append("-");
    name.appendNumber(long(day), 2);
    name.append(" ");
    name.appendNumber(long(secondOfDay / 3600), 2);
    name.append(":");
    name.appendNumber(long(secondOfDay / 60 % 60), 2);
    name.append(":");
    name.appendNumber(long(secondOfDay % 60), 2);
}

} // namespace

QString JxCrashFileTool::crashDirectory()
{
    const QString folder = QString::fromLatin1(FolderName);
    QDir().mkpath(folder);
    return folder;
}

void JxCrashFileTool::saveCrashLog(const QString &report, const QString &fileName)
{
    if (report.isEmpty())
        return;
    const QString time = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    const QDir folder(crashDirectory());
    if (!folder.exists())
        return;
    const QString name = fileName.isEmpty() ? QStringLiteral("Crash %1.log").arg(time)
                                            : QStringLiteral("%1 %2.log").arg(fileName, time);
    QSaveFile file(folder.filePath(name));
    if (file.open(QIODevice::WriteOnly)) {
        file.write(report.toUtf8());
        file.commit();
    }
}

void JxCrashFileTool::prepareSignalSafeLog()
{
    crashDirectory();
    // The open descriptor keeps pointing at this folder even if the current directory changes
    // before the crash.
    const int folder = open(FolderName, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return;
    // Closed only once the new folder is open, so a failed repeat keeps the earlier one usable.
    if (preparedFolder >= 0)
        close(preparedFolder);
    preparedFolder = folder;
    localOffsetSeconds = QDateTime::currentDateTime().offsetFromUtc();
}

int JxCrashFileTool::beginSignalSafeLog(const char *name)
{
    if (preparedFolder < 0)
        return -1;
    NameBuffer final(finalName);
    final.append(*name ? name : "Crash");
    final.append(" ");
    appendLocalTime(final);
    final.append(".log");
    NameBuffer temporary(temporaryName);
    // Gives a name such as ".Crash(Signal) 2024-01-31 08:05:09.log.part"; an unfinished report is
    // thus not mistaken for a complete one.
    temporary.append(".");
    temporary.append(finalName);
    temporary.append(".part");
    return openat(preparedFolder, temporaryName, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
}

void JxCrashFileTool::endSignalSafeLog(int fd)
{
    if (fd < 0)
        return;
    close(fd);
    // Both names are relative to the prepared folder, and a rename within it replaces an existing
    // file of the final name.
    renameat(preparedFolder, temporaryName, preparedFolder, finalName);
}
