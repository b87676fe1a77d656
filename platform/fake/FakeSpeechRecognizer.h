#pragma once

#include "platform/SpeechRecognizer.h"

#include <QList>
#include <QStringList>

#include <memory>
#include <mutex>

namespace platform
{

// A recogniser that the test answers for: it notes each task's locale and audio, and hands
// the test's results to a task's handler on a thread of its own, as a real recogniser does.
class FakeSpeechRecognizer : public SpeechRecognizer
{
public:
    struct TaskRecord {
        QString locale;
        ResultHandler handler;
        QByteArray audio;
        bool audioEnded = false;
    };

    bool supportsLocale(const QString &locale) const override;
    std::unique_ptr<SpeechRecognitionTask> recognitionTask(const QString &locale, ResultHandler handler) override;

    void setSupportedLocales(const QStringList &locales) { m_supportedLocales = locales; }
    int taskCount() const;
    QString localeOf(int task) const;
    QByteArray audioOf(int task) const;
    bool audioEnded(int task) const;
    // Hands a result to the task's handler on another thread and waits until it returns.
    void answer(int task, const SpeechRecognitionResult &result);

private:
    QStringList m_supportedLocales { QStringLiteral("en"), QStringLiteral("en_us") };
    mutable std::mutex m_mutex; // the records' audio and ends
    QList<std::shared_ptr<TaskRecord>> m_tasks;
};

} // namespace platform
