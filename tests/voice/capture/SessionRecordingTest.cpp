/*
 * Follows PCM through RVAudioObjectManager into a WAV file: beginRecord() opens a file named by
 * the clock, writePcmData() appends to it and endRecord() completes the header. The tests read the
 * file back and compare it with generated samples, also after repeated ends, a second start, a
 * blocked folder and a full disk. The last tests turn to the meter: the level computed from a
 * chunk, and the overlay image and delegate calls it leads to.
 */
#include "tests/support/EventLoopWait.h"
#include "tests/support/FullFileSystem.h"
#include "tests/support/StdoutCapture.h"
#include "tests/voice/VoiceInputFixture.h"
#include "voice/capture/AudioLevel.h"

#include <QDir>
#include <QFileInfo>
#include <QtEndian>

#include <cmath>
#include <thread>

namespace
{

using voicetest::VoiceInputFixture;

// Two little-endian bytes a sample, so 640 samples make one chunk of 1280 bytes.
QByteArray constantSamples(qint16 value, int count)
{
    QByteArray pcm(count * 2, Qt::Uninitialized);
    for (int sample = 0; sample < count; ++sample)
        qToLittleEndian(value, pcm.data() + 2 * sample);
    return pcm;
}

// With 640 samples the 1000 Hz tone fits in 40 whole periods, so the mean square is amplitude² / 2
// apart from rounding.
QByteArray sine(double amplitude, int count)
{
    QByteArray pcm(count * 2, Qt::Uninitialized);
    for (int sample = 0; sample < count; ++sample) {
        const auto value = static_cast<qint16>(std::lround(amplitude * std::sin(2 * M_PI * 1000 * sample / 16000.0)));
        qToLittleEndian(value, pcm.data() + 2 * sample);
    }
    return pcm;
}

// A counting pattern, so a byte out of place shows.
QByteArray pattern(int length)
{
    QByteArray bytes(length, Qt::Uninitialized);
    // index * 7 alone would repeat every 256 bytes, and a lost block of that size would go unseen.
    // The second term shifts each such block by one: byte 0 is 0, while byte 256 is 1792 + 1,
    // which the cast turns into 1.
    for (int index = 0; index < length; ++index)
        bytes[index] = static_cast<char>(index * 7 + index / 256);
    return bytes;
}

// Grouped by type, not by position in the file; headerOf() fills it in this order.
struct HeaderFields {
    QByteArray riff, wave, fmt, data;
    quint32 riffLength, fmtLength, sampleRate, byteRate, dataLength;
    quint16 format, channels, blockAlign, bitsPerSample;
};

// Needs at least 44 bytes, since the numbers are read straight from the pointer. The offsets fit a
// header whose fmt part is 16 bytes long, which puts the data tag at 36 and its length at 40.
HeaderFields headerOf(const QByteArray &file)
{
    const char *bytes = file.constData();
    return { file.mid(0, 4), file.mid(8, 4), file.mid(12, 4), file.mid(36, 4), qFromLittleEndian<quint32>(bytes + 4),
        qFromLittleEndian<quint32>(bytes + 16), qFromLittleEndian<quint32>(bytes + 24),
        qFromLittleEndian<quint32>(bytes + 28), qFromLittleEndian<quint32>(bytes + 40),
        qFromLittleEndian<quint16>(bytes + 20), qFromLittleEndian<quint16>(bytes + 22),
        qFromLittleEndian<quint16>(bytes + 32), qFromLittleEndian<quint16>(bytes + 34) };
}

void expectWavOf(const QByteArray &file, const QByteArray &pcm)
{
    // Being fatal, this returns before headerOf() could read beyond the end of a short file.
    ASSERT_EQ(file.size(), 44 + pcm.size());
    const HeaderFields header = headerOf(file);
    EXPECT_EQ(header.riff, "RIFF");
    // Counts what follows the length field itself: 44 - 8 = 36 bytes of header, then the data.
    // 3000 bytes of PCM give 3036.
    EXPECT_EQ(header.riffLength, 36 + pcm.size());
    EXPECT_EQ(header.wave, "WAVE");
    EXPECT_EQ(header.fmt, "fmt ");
    EXPECT_EQ(header.fmtLength, 16u);
    EXPECT_EQ(header.format, 1);
    EXPECT_EQ(header.channels, 1);
    EXPECT_EQ(header.sampleRate, 16000u);
    // 16000 samples a second of 2 bytes each, in one channel.
    EXPECT_EQ(header.byteRate, 32000u);
    EXPECT_EQ(header.blockAlign, 2);
    EXPECT_EQ(header.bitsPerSample, 16);
    EXPECT_EQ(header.data, "data");
    EXPECT_EQ(header.dataLength, static_cast<quint32>(pcm.size()));
    EXPECT_TRUE(file.mid(44) == pcm) << "the PCM follows the header unchanged";
}

class SessionRecording : public VoiceInputFixture
{
};

TEST_F(SessionRecording, TwoSecondsFromAnAudioThreadMakeAWavFileNamedByTheStartTime)
{
    recorder.beginRecord();
    // The manual clock starts at 2024-03-05 09:07:41, local time.
    const QString expected = documents + QStringLiteral("/Audio/2024-03-05 09:07:41.wav");
    EXPECT_EQ(recorder.filePath(), expected);
    // Qt reports the rights of the owner and of the current user separately; both sets appear
    // because the test owns the file.
    EXPECT_EQ(QFileInfo(expected).permissions(),
        QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser | QFile::ReadGroup | QFile::ReadOther)
        << "mode 0644";

    // At 32000 bytes a second this is two seconds, written as 50 chunks of 1280.
    const QByteArray pcm = pattern(64000);
    // Joined before endRecord(), so each chunk has been handed over when the header is completed.
    std::thread([&] {
        for (qsizetype offset = 0; offset < pcm.size(); offset += 1280)
            recorder.writePcmData(pcm.mid(offset, 1280));
    }).join();
    recorder.endRecord();
    expectWavOf(readFile(expected), pcm);
}

TEST_F(SessionRecording, TheHeaderIsCompletedOnceAndLaterChunksAreIgnored)
{
    recorder.beginRecord();
    const QByteArray pcm = pattern(3000);
    recorder.writePcmData(pcm);
    recorder.endRecord();
    const QByteArray completed = readFile(recorder.filePath());
    expectWavOf(completed, pcm);

    // Capturing starts after the first end, so the output holds just what the late chunk and the
    // second end print.
    testsupport::StdoutCapture output;
    recorder.writePcmData(pattern(1280));
    recorder.endRecord();
    EXPECT_EQ(readFile(recorder.filePath()), completed);
    EXPECT_FALSE(output.text().contains(QStringLiteral("录音存储文件不存在"))) << "the file is there";
}

TEST_F(SessionRecording, ASessionWithoutAudioLeavesAnEmptyWavFile)
{
    recorder.beginRecord();
    recorder.endRecord();
    expectWavOf(readFile(recorder.filePath()), QByteArray());
}

TEST_F(SessionRecording, ANewRecordingCompletesTheOneStillOpen)
{
    recorder.beginRecord();
    // Kept now, because the next beginRecord() changes filePath().
    const QString first = recorder.filePath();
    recorder.writePcmData(pattern(640));
    // File names go down to the second, so the clock has to move for the second recording to get a
    // name of its own.
    scheduler.advance(5000);
    recorder.beginRecord();
    recorder.writePcmData(pattern(1280));
    recorder.endRecord();
    expectWavOf(readFile(first), pattern(640));
    expectWavOf(readFile(recorder.filePath()), pattern(1280));
}

TEST_F(SessionRecording, EndingWithoutARecordingOnlyLogs)
{
    testsupport::StdoutCapture output;
    recorder.endRecord();
    recorder.writePcmData(pattern(1280));
    EXPECT_TRUE(output.text().contains(QStringLiteral("录音存储文件不存在")));
    EXPECT_TRUE(QDir(documents + QStringLiteral("/Audio")).isEmpty()) << "no file was made";
}

TEST_F(SessionRecording, AnAudioFolderThatCannotBeMadeRecordsNothing)
{
    // An ordinary file under the folder's name makes creating the folder fail whatever rights the
    // test runs with.
    QFile blocker(documents + QStringLiteral("/Audio"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)) << "a file where the folder would be";
    blocker.close();
    recorder.beginRecord();
    recorder.writePcmData(pattern(1280));
    testsupport::StdoutCapture output;
    recorder.endRecord();
    EXPECT_TRUE(output.text().contains(QStringLiteral("录音存储文件不存在")));
    EXPECT_EQ(QFileInfo(blocker.fileName()).size(), 0);
}

// The file takes what fits, says once that the rest did not, and still ends as a WAV file
// of what it holds.
TEST_F(SessionRecording, AFullDiskIsSaidOnceAndTheRecordingKeepsWhatFitted)
{
    // room is the number of bytes left free on the disk, and line the start of the message
    // expected for it.
    struct Case {
        const char *name;
        qint64 room;
        QString line;
    };
    const QList<Case> cases = {
        { "no room", 0, QStringLiteral("Cannot start the recording") },
        { "room for a few chunks", 8192, QStringLiteral("Cannot write the recording") },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::FullFileSystem disk;
        if (disk.unavailable())
            GTEST_SKIP() << qPrintable(*disk.unavailable());
        RVSanboxFileManager diskFiles(disk.path());
        RVAudioObjectManager diskRecorder(diskFiles, overlay);
        // Made while there is still room, so that the shortage hits the recording and not its
        // folder.
        ASSERT_TRUE(QDir().mkdir(disk.path() + QStringLiteral("/Audio")));
        disk.fill(c.room);
        const QByteArray pcm = pattern(25600);

        testsupport::StdoutCapture output;
        diskRecorder.beginRecord();
        // Goes on through all 20 chunks after the disk is full, so a message for each failed write
        // would show in the counts below.
        for (qsizetype offset = 0; offset < pcm.size(); offset += 1280)
            diskRecorder.writePcmData(pcm.mid(offset, 1280));
        diskRecorder.endRecord();

        const QString path = diskRecorder.filePath();
        EXPECT_EQ(output.text().count(QStringLiteral("%1 %2: No space left on device").arg(c.line, path)), 1)
            << qPrintable(output.text());
        // The count above wants the exact line with its path; this one rules out the same error in
        // other words.
        EXPECT_EQ(output.text().count(QStringLiteral("No space left on device")), 1) << "said once";
        const QByteArray file = readFile(path);
        // How much fits depends on the file system, so the expected length comes from the file:
        // what follows the 44 bytes must be the beginning of the PCM, and the header must state
        // that length.
        if (c.room > 0) {
            ASSERT_GT(file.size(), 44);
            expectWavOf(file, pcm.left(file.size() - 44));
        }
    }
}

// The expected level is 10·log10 of the sum of squared samples divided by the number of bytes, cut
// to a whole number: a constant 1000 gives 10·log10(1000² / 2) = 56.99, so 56. Silence and no
// data, which have no logarithm, count as 0.
TEST(AudioLevel, FollowsTheLoudnessOfTheChunk)
{
    struct Case {
        const char *name;
        QByteArray pcm;
        int level;
    };
    const QList<Case> cases = {
        { "no data", QByteArray(), 0 },
        { "silence", QByteArray(1280, '\0'), 0 },
        { "constant 1000", constantSamples(1000, 640), 56 },
        { "full scale", constantSamples(32767, 640), 87 },
        { "negative full scale", constantSamples(-32768, 640), 87 },
        // mean square A²/2 over two bytes a sample: 10·log10(A²/4)
        { "sine of amplitude 10000", sine(10000, 640), 73 },
        { "sine of amplitude 100", sine(100, 640), 33 },
        // one sample of 1000, divided by three bytes: 10·log10(333333.3)
        { "three bytes", constantSamples(1000, 1) + QByteArray(1, '\x7F'), 55 },
    };
    for (const Case &entry : cases)
        EXPECT_EQ(audioLevel(entry.pcm), entry.level) << entry.name;
}

TEST_F(SessionRecording, TheMeterDrivesTheOverlaysVolumeImage)
{
    struct Delegate : RVAudioObjectManagerDelegate {
        void getAudioDecibelValue(int level) override { levels << level; }
        void hideMicrophoneLevel() override { ++hidden; }
        QList<int> levels;
        int hidden = 0;
    } delegate;
    recorder.setDelegate(&delegate);
    const QList<std::pair<QByteArray, QString>> chunks = {
        { QByteArray(1280, '\0'), QStringLiteral("vol_0") },
        { sine(10000, 640), QStringLiteral("vol_7") },
        { constantSamples(32767, 640), QStringLiteral("vol_8") },
    };
    for (const auto &[pcm, image] : chunks) {
        int level = -1;
        // Metered off the main thread, as a capture would do it. The overlay is then awaited with
        // the event loop running, since its image need not have changed when isQuite() returns.
        std::thread([&] { level = recorder.isQuite(pcm); }).join();
        EXPECT_EQ(level, audioLevel(pcm));
        ASSERT_TRUE(testsupport::processEventsUntil([&] { return overlay.shownVolumeImageName() == image; }))
            << qPrintable(image) << " shows " << qPrintable(overlay.shownVolumeImageName());
    }
    EXPECT_EQ(delegate.levels, QList<int>({ 0, 73, 87 }));
    // Silence gives 0 as well, so the number of delegate calls is what tells the two apart.
    EXPECT_EQ(recorder.isQuite(QByteArray()), 0);
    EXPECT_EQ(delegate.levels.size(), 3) << "no data is not metered";
    recorder.endAudioLevelCheck();
    EXPECT_EQ(delegate.hidden, 1);
    // The delegate is a local and goes before the fixture's recorder does, which must not keep a
    // pointer to it.
    recorder.setDelegate(nullptr);
}

} // namespace
