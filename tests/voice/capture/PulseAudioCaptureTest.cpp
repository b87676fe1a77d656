/*
 * Records through a real PulseAudio server: a sine file is played into a null sink, and
 * QtAudioInput with RVAudioQueueCapture picks it up from the source fed by that sink.
 * PrivatePulseAudio starts the server and points this process at it, so it has to be constructed
 * before the audio input. The test compares loudness instead of bytes, because the recording also
 * holds silence around the tone and chunks need not begin where the tone does.
 */
#include "platform/linux/QtAudioInput.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/TestEnvironment.h"
#include "voice/capture/AudioLevel.h"
#include "voice/capture/RVAudioQueueCapture.h"
#include "voice/capture/WavHeader.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cmath>
#include <mutex>
#include <thread>

namespace
{

// What audioLevel() gives for a chunk full of the sine: 10·log10(10000² / 4) is 73.98, cut to 73.
constexpr int kSineLevel = 73; // amplitude 10000

// A PulseAudio server of the test's own, on a private socket, whose default source is the
// monitor of a null sink: what is played into the sink is what the input records.
class PrivatePulseAudio
{
public:
    // Each early return leaves m_running false. The folder is made only after both programs were
    // found, which is what installed() goes by.
    PrivatePulseAudio()
    {
        const QString pulseaudio = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
        m_paplay = QStandardPaths::findExecutable(QStringLiteral("paplay"));
        if (pulseaudio.isEmpty() || m_paplay.isEmpty())
            return;
        m_folder = testsupport::makeTemporaryFolder(QStringLiteral("pulse"));
        QFile script(m_folder + QStringLiteral("/test.pa"));
        if (!script.open(QIODevice::WriteOnly))
            return;
        // The sink has the 16000 Hz, 16-bit mono format of the sine file, so the tone needs no
        // conversion that might change its level. The monitor is wrapped in a remapped source,
        // which gives the server an input that is not itself listed as a sink's monitor.
        script.write(QStringLiteral("load-module module-native-protocol-unix auth-anonymous=1 socket=%1\n"
                                    "load-module module-null-sink sink_name=deskloom_null rate=16000 "
                                    "format=s16le channels=1\n"
                                    "load-module module-remap-source master=deskloom_null.monitor "
                                    "source_name=deskloom_microphone\n"
                                    "set-default-sink deskloom_null\n"
                                    "set-default-source deskloom_microphone\n")
                         .arg(socket())
                         .toUtf8());
        script.close();

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Pointing these at the temporary folder keeps the user's own PulseAudio settings and
        // runtime files out of the test.
        for (const char *folder : { "HOME", "XDG_RUNTIME_DIR", "XDG_CONFIG_HOME", "XDG_STATE_HOME" })
            environment.insert(QString::fromLatin1(folder), m_folder);
        // No session bus to be started through the X server.
        environment.remove(QStringLiteral("DISPLAY"));
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=/nonexistent"));
        m_server.setProcessEnvironment(environment);
        m_server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // -n skips the default script, so just the modules in test.pa are loaded. Staying in the
        // foreground keeps the server a direct child that the destructor can stop, and the idle
        // time of -1 keeps it from leaving while no client is connected.
        m_server.start(pulseaudio,
            { QStringLiteral("-n"), QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
                QStringLiteral("--use-pid-file=no"), QStringLiteral("--disable-shm=yes"), QStringLiteral("-F"),
                script.fileName() });
        // A started process is not yet listening. The socket appears once the protocol module is
        // loaded, so that is what is waited for, 10 seconds at most.
        m_running = m_server.waitForStarted()
            && testsupport::processEventsUntil([this] { return QFileInfo::exists(socket()); }, 10000);
        // Before the first use of the audio system in this process.
        qputenv("PULSE_SERVER", ("unix:" + socket()).toUtf8());
    }

    // Asks the server to quit, kills it after 5 seconds, and waits once more so that the process
    // has ended before m_server is destroyed.
    ~PrivatePulseAudio()
    {
        if (m_server.state() == QProcess::NotRunning)
            return;
        m_server.terminate();
        if (!m_server.waitForFinished(5000))
            m_server.kill();
        m_server.waitForFinished();
    }

    bool installed() const { return !m_folder.isEmpty(); }
    bool running() const { return m_running; }

    // Blocks until the whole file is played, for up to 20 seconds; a crash, a timeout or a
    // non-zero exit code all give false.
    bool play(const QString &wavFile)
    {
        QProcess player;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("PULSE_SERVER"), QStringLiteral("unix:") + socket());
        player.setProcessEnvironment(environment);
        player.setProcessChannelMode(QProcess::ForwardedChannels);
        player.start(m_paplay, { QStringLiteral("--device=deskloom_null"), wavFile });
        return player.waitForFinished(20000) && player.exitStatus() == QProcess::NormalExit && player.exitCode() == 0;
    }

private:
    QString socket() const { return m_folder + QStringLiteral("/native"); }

    QString m_paplay;
    QString m_folder;
    QProcess m_server;
    bool m_running = false;
};

// A 1000 Hz tone at 16000 samples a second repeats every 16 samples. A chunk of 640 samples thus
// holds 40 whole periods, and its level is the same wherever in the tone it starts. Returns an
// empty path if the file cannot be opened.
QString writeSineWav(int samples)
{
    QByteArray pcm(samples * 2, Qt::Uninitialized);
    for (int sample = 0; sample < samples; ++sample) {
        const auto value = static_cast<qint16>(std::lround(10000 * std::sin(2 * M_PI * 1000 * sample / 16000.0)));
        qToLittleEndian(value, pcm.data() + 2 * sample);
    }
    const QString path = testsupport::makeTemporaryFolder(QStringLiteral("wav")) + QStringLiteral("/sine.wav");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write(wavHeader(static_cast<quint32>(pcm.size()), RecorderSettings {}) + pcm);
    return path;
}

TEST(PulseAudioCapture, TheDefaultInputRecordsWhatIsPlayedInto1280ByteChunksOffTheMainThread)
{
    // Being first also makes it the last to go: the capture and the input are destroyed while the
    // server still runs.
    PrivatePulseAudio pulse;
    if (!pulse.installed())
        GTEST_SKIP() << "pulseaudio or paplay is not installed (scripts/setup.sh installs both)";
    ASSERT_TRUE(pulse.running()) << "the private PulseAudio server starts";

    platform::QtAudioInput input;
    EXPECT_TRUE(input.hasInput()) << "the server's source is listed";
    RVAudioQueueCapture capture(input);
    // Guards chunks and onMainThread, which the block writes on the capture's thread while the
    // test reads them.
    std::mutex mutex;
    QList<QByteArray> chunks;
    bool onMainThread = false;
    const auto mainThread = std::this_thread::get_id();
    QString error;
    ASSERT_TRUE(capture.startRecordWithBlock(
        [&](const QByteArray &pcm) {
            const std::lock_guard lock(mutex);
            chunks << pcm;
            // Sticks once set, so a single chunk on the main thread is enough to fail.
            onMainThread |= std::this_thread::get_id() == mainThread;
        },
        error))
        << qPrintable(error);

    const QString wav = writeSineWav(16000);
    ASSERT_FALSE(wav.isEmpty());
    ASSERT_TRUE(pulse.play(wav));
    // Locks for itself, so it must not be called with the mutex held: std::mutex is not recursive.
    const auto loudChunks = [&] {
        const std::lock_guard lock(mutex);
        return std::count_if(
            chunks.cbegin(), chunks.cend(), [](const QByteArray &pcm) { return audioLevel(pcm) == kSineLevel; });
    };
    // 1 s of sine is 25 chunks; the ones at its edges are partly silent.
    EXPECT_TRUE(testsupport::processEventsUntil([&] { return loudChunks() >= 20; }, 10000)) << loudChunks();
    {
        const std::lock_guard lock(mutex);
        EXPECT_FALSE(onMainThread);
    }
    // Called without the lock, because stopping can hand on a last, padded chunk, and the block
    // needs the mutex for it.
    capture.stopRecord();

    const std::lock_guard lock(mutex);
    for (const QByteArray &pcm : chunks) {
        EXPECT_EQ(pcm.size(), 1280);
        EXPECT_LE(audioLevel(pcm), kSineLevel) << "nothing louder than the file";
    }
}

} // namespace
