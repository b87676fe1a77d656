/*
 * Tasks post start, audio and end jobs to one queue; a single thread takes them in order, feeds
 * the decoder and calls the task's handler, so results arrive on the decoding thread and not on
 * the caller's. The queue, the ended flags and the quit flag are shared under one mutex, while the
 * decoder and the current utterance are touched by the decoding thread alone. Only one task is
 * current at a time: starting another one finishes it first.
 */
#include "platform/linux/PocketSphinxRecognizer.h"

#include "platform/linux/PocketSphinxDecoder.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace platform
{

namespace
{

// Shared by the task object and its queued jobs, so the handler stays valid after the task object
// is gone. Its address also serves as the task's identity in comparisons with m_current.
struct TaskState {
    SpeechRecognizer::ResultHandler handler;
    bool ended = false; // under the thread's mutex
};

struct Job {
    enum class Kind { Start, Audio, End };
    Kind kind;
    std::shared_ptr<TaskState> task;
    QByteArray pcm;
};

} // namespace

class PocketSphinxRecognizer::DecodingThread
{
public:
    explicit DecodingThread(const QString &modelFolder)
        : m_decoder(modelFolder)
        , m_thread([this] { run(); })
    {
    }

    // Waits for the job in progress, but jobs still queued are discarded, because run() looks at
    // m_quitting before it takes the next one.
    ~DecodingThread()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_quitting = true;
        }
        m_wake.notify_one();
        m_thread.join();
    }

    void post(Job job)
    {
        {
            const std::lock_guard lock(m_mutex);
            // Checked and set under the same lock, so a task queues one End at most and nothing
            // after it.
            if (job.task->ended)
                return;
            if (job.kind == Job::Kind::End)
                job.task->ended = true;
            m_jobs.push_back(std::move(job));
        }
        m_wake.notify_one();
    }

private:
    void run()
    {
        while (true) {
            Job job;
            {
                std::unique_lock lock(m_mutex);
                // The predicate covers a job posted before the wait began, whose notification
                // nobody heard, as well as spurious wakeups.
                m_wake.wait(lock, [this] { return m_quitting || !m_jobs.empty(); });
                if (m_quitting)
                    return;
                job = std::move(m_jobs.front());
                m_jobs.pop_front();
            }
            // Runs without the lock, so post() never waits for decoding or for a handler.
            perform(job);
        }
    }

    void perform(const Job &job)
    {
        switch (job.kind) {
        case Job::Kind::Start:
            start(job.task);
            break;
        case Job::Kind::Audio:
            // Audio of a task that failed to start, or that a later one has displaced, matches no
            // current task and is dropped.
            if (job.task == m_current)
                decode(job.pcm);
            break;
        case Job::Kind::End:
            if (job.task == m_current)
                finish();
            break;
        }
    }

    void start(const std::shared_ptr<TaskState> &task)
    {
        // The displaced task gets its final result here; its own End, arriving later, then does
        // nothing.
        if (m_current)
            finish();
        QString error;
        if (!m_decoder.load(error)) {
            // m_current stays null, so this error is the task's only result.
            task->handler({ .text = QString(), .isFinal = true, .error = error });
            return;
        }
        m_current = task;
        m_utterance.clear();
        m_hypothesis.clear();
        m_decoder.startUtterance();
    }

    void decode(const QByteArray &pcm)
    {
        // An odd last byte is no sample.
        const QByteArray samples = pcm.left(pcm.size() & ~qsizetype(1));
        // Clearing the lowest bit of the size keeps whole 16-bit samples: 641 bytes become 640, or
        // 320 samples.
        m_decoder.process(samples);
        // The whole utterance is kept because finishUtterance() takes it again at the end.
        m_utterance += samples;
        report(m_decoder.hypothesis());
    }

    void finish()
    {
        const QString text = m_decoder.finishUtterance(m_utterance);
        // The final transcription goes out as the last partial one too, so that a receiver
        // that shows the partial text shows this one.
        report(text);
        m_current->handler({ .text = text, .isFinal = true, .error = QString() });
        m_current.reset();
        m_utterance.clear();
    }

    void report(const QString &hypothesis)
    {
        // m_hypothesis starts empty, so nothing is reported until the first words appear, and a
        // repeated hypothesis is reported once.
        if (hypothesis == m_hypothesis)
            return;
        m_hypothesis = hypothesis;
        m_current->handler({ .text = hypothesis, .isFinal = false, .error = QString() });
    }

    PocketSphinxDecoder m_decoder; // the decoding thread's only
    std::shared_ptr<TaskState> m_current;
    QByteArray m_utterance;
    QString m_hypothesis;

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Job> m_jobs;
    bool m_quitting = false;
    std::thread m_thread; // last: starts once the rest exists
};

namespace
{

class PocketSphinxTask : public SpeechRecognitionTask
{
public:
    PocketSphinxTask(std::shared_ptr<PocketSphinxRecognizer::DecodingThread> thread, std::shared_ptr<TaskState> task)
        : m_thread(std::move(thread))
        , m_task(std::move(task))
    {
    }

    // Dropping a task ends it; after an explicit endAudio() this second End is ignored by post().
    ~PocketSphinxTask() override { endAudio(); }

    void appendAudio(const QByteArray &pcm) override
    {
        m_thread->post({ .kind = Job::Kind::Audio, .task = m_task, .pcm = pcm });
    }

    void endAudio() override { m_thread->post({ .kind = Job::Kind::End, .task = m_task, .pcm = {} }); }

private:
    // Keeps the decoding thread alive for open tasks even after the recognizer is destroyed.
    std::shared_ptr<PocketSphinxRecognizer::DecodingThread> m_thread;
    std::shared_ptr<TaskState> m_task;
};

} // namespace

PocketSphinxRecognizer::PocketSphinxRecognizer(const QString &modelFolder)
    : m_thread(std::make_shared<DecodingThread>(modelFolder))
{
}

PocketSphinxRecognizer::~PocketSphinxRecognizer() = default;

bool PocketSphinxRecognizer::supportsLocale(const QString &locale) const
{
    // "en-US" becomes "en_us" and is accepted; "en-GB" becomes "en_gb" and is not.
    const QString normalised = locale.toLower().replace(QLatin1Char('-'), QLatin1Char('_'));
    return normalised == QLatin1String("en") || normalised == QLatin1String("en_us");
}

std::unique_ptr<SpeechRecognitionTask> PocketSphinxRecognizer::recognitionTask(
    const QString &locale, ResultHandler handler)
{
    if (!supportsLocale(locale))
        return nullptr;
    auto task = std::make_shared<TaskState>();
    task->handler = std::move(handler);
    // Posted before the caller gets the task, so Start precedes any of its audio in the queue.
    m_thread->post({ .kind = Job::Kind::Start, .task = task, .pcm = {} });
    return std::make_unique<PocketSphinxTask>(m_thread, std::move(task));
}

} // namespace platform
