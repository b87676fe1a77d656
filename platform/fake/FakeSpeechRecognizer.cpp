/*
 * Simulates speech recognition with a record for each task, shared between the task object and the
 * recognizer. The task's owner appends audio to the record, and the test reads it back or answers
 * by index, counted from 0 in order of creation. One mutex guards the records of all tasks.
 */
#include "platform/fake/FakeSpeechRecognizer.h"

#include <thread>

namespace platform
{

namespace
{

class FakeTask : public SpeechRecognitionTask
{
public:
    FakeTask(std::mutex &mutex, std::shared_ptr<FakeSpeechRecognizer::TaskRecord> record)
        : m_mutex(mutex)
        , m_record(std::move(record))
    {
    }

    // Destroying a task counts as ending its audio; the record itself survives for the test to
    // inspect.
    ~FakeTask() override { endAudio(); }

    void appendAudio(const QByteArray &pcm) override
    {
        const std::lock_guard lock(m_mutex);
        // Audio arriving after the end is dropped.
        if (!m_record->audioEnded)
            m_record->audio += pcm;
    }

    void endAudio() override
    {
        const std::lock_guard lock(m_mutex);
        m_record->audioEnded = true;
    }

private:
    // Belongs to the recognizer, which must therefore outlive its tasks.
    std::mutex &m_mutex;
    std::shared_ptr<FakeSpeechRecognizer::TaskRecord> m_record;
};

} // namespace

bool FakeSpeechRecognizer::supportsLocale(const QString &locale) const
{
    return m_supportedLocales.contains(locale);
}

std::unique_ptr<SpeechRecognitionTask> FakeSpeechRecognizer::recognitionTask(
    const QString &locale, ResultHandler handler)
{
    if (!supportsLocale(locale))
        return nullptr;
    auto record = std::make_shared<TaskRecord>();
    record->locale = locale;
    record->handler = std::move(handler);
    const std::lock_guard lock(m_mutex);
    m_tasks << record;
    return std::make_unique<FakeTask>(m_mutex, record);
}

int FakeSpeechRecognizer::taskCount() const
{
    const std::lock_guard lock(m_mutex);
    return static_cast<int>(m_tasks.size());
}

QString FakeSpeechRecognizer::localeOf(int task) const
{
    const std::lock_guard lock(m_mutex);
    return m_tasks.at(task)->locale;
}

QByteArray FakeSpeechRecognizer::audioOf(int task) const
{
    const std::lock_guard lock(m_mutex);
    return m_tasks.at(task)->audio;
}

bool FakeSpeechRecognizer::audioEnded(int task) const
{
    const std::lock_guard lock(m_mutex);
    return m_tasks.at(task)->audioEnded;
}

void FakeSpeechRecognizer::answer(int task, const SpeechRecognitionResult &result)
{
    ResultHandler handler;
    {
        const std::lock_guard lock(m_mutex);
        handler = m_tasks.at(task)->handler;
    }
    // Runs without the mutex, so the handler may append or end audio without deadlocking; the join
    // keeps both references valid.
    std::thread([&handler, &result] { handler(result); }).join();
}

} // namespace platform
