/*
 * Records from the default input device and passes the PCM data to a handler. Each capture has its
 * own thread: start() and stop() run on the caller's thread and hand their work to m_context
 * through blocking queued calls, so the audio source is made, read and deleted on the capture
 * thread. The handler runs there as well, and must not call stop(), which would wait for the very
 * thread it is on.
 */
#include "platform/linux/QtAudioInput.h"

#include "base/util/AppLog.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSource>
#include <QIODevice>
#include <QMediaDevices>
#include <QThread>

namespace platform
{

namespace
{

constexpr int kSampleRate = 16000;

// One channel of two-byte samples at 16000 a second makes 32000 bytes for each second of
// recording.
QAudioFormat recordingFormat()
{
    QAudioFormat format;
    format.setSampleRate(kSampleRate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    return format;
}

QString errorText(QAudio::Error error)
{
    switch (error) {
    case QAudio::NoError:
        return QString();
    case QAudio::OpenError:
        return QStringLiteral("the audio input could not be opened");
    case QAudio::IOError:
        return QStringLiteral("the audio input failed while reading");
    case QAudio::UnderrunError:
        return QStringLiteral("the audio input ran dry");
    case QAudio::FatalError:
        return QStringLiteral("the audio system failed");
    }
    return QStringLiteral("unknown audio error");
}

// Reads the input on a thread of its own, so audio never waits for the interface.
class QtAudioCapture : public AudioCapture
{
public:
    // A QThread must not be destroyed while it runs, so the thread is ended before the members go.
    ~QtAudioCapture() override { stop(); }

    bool start(ReadHandler handler, QString &error) override
    {
        // A capture records once; the next recording makes a new one.
        if (m_used) {
            error = QStringLiteral("the capture has already recorded");
            return false;
        }
        // Set before the device is looked up, so a failed start uses up the capture too.
        m_used = true;
        const QAudioDevice device = QMediaDevices::defaultAudioInput();
        if (device.isNull()) {
            error = QStringLiteral("there is no audio input device");
            return false;
        }
        m_thread.setObjectName(QStringLiteral("audio capture"));
        m_thread.start();
        // An object can be moved only from the thread it lives in, so start() has to be called on
        // the thread that made the capture.
        m_context.moveToThread(&m_thread);
        bool opened = false;
        // The call blocks until open() has returned, which is why the lambda may hold references
        // to the locals and to the caller's error string.
        QMetaObject::invokeMethod(
            &m_context, [&] { opened = open(device, std::move(handler), error); }, Qt::BlockingQueuedConnection);
        if (!opened)
            finishThread();
        return opened;
    }

    void stop() override
    {
        // Makes stop() do nothing before a start, after a failed one and on a second call.
        if (!m_thread.isRunning())
            return;
        QMetaObject::invokeMethod(
            &m_context,
            [this] {
                if (m_source)
                    m_source->stop();
                delete m_source;
                m_source = nullptr;
            },
            Qt::BlockingQueuedConnection);
        // With the source deleted and the event loop ended, no handler call can follow once stop()
        // returns.
        finishThread();
    }

private:
    // On the capture thread.
    bool open(const QAudioDevice &device, ReadHandler handler, QString &error)
    {
        m_source = new QAudioSource(device, recordingFormat());
        QIODevice *input = m_source->start();
        if (!input || m_source->error() != QAudio::NoError) {
            // Built before the source is deleted, since the text comes from the source's error.
            error = QStringLiteral("%1 (%2)").arg(errorText(m_source->error()), device.description());
            delete m_source;
            m_source = nullptr;
            return false;
        }
        // The context object lives on the capture thread, which keeps the reading and the handler
        // there.
        QObject::connect(input, &QIODevice::readyRead, &m_context, [input, handler = std::move(handler)] {
            const QByteArray pcm = input->readAll();
            if (!pcm.isEmpty())
                handler(pcm);
        });
        QObject::connect(m_source, &QAudioSource::stateChanged, &m_context, [this](QAudio::State state) {
            // A requested stop leaves NoError, so only a stop caused by a failure is logged.
            if (state == QAudio::StoppedState && m_source && m_source->error() != QAudio::NoError)
                AppLog("Audio input stopped: %s", qUtf8Printable(errorText(m_source->error())));
        });
        return true;
    }

    void finishThread()
    {
        // quit() only asks the event loop to end; wait() returns when the thread has really
        // finished.
        m_thread.quit();
        m_thread.wait();
    }

    bool m_used = false;
    QThread m_thread;
    QObject m_context; // lives on m_thread while it runs
    QAudioSource *m_source = nullptr; // made, used and deleted on m_thread
};

} // namespace

bool QtAudioInput::hasInput() const
{
    return !QMediaDevices::audioInputs().isEmpty();
}

std::unique_ptr<AudioCapture> QtAudioInput::createCapture()
{
    return std::make_unique<QtAudioCapture>();
}

} // namespace platform
