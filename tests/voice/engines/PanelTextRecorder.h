#pragma once

#include "voice/engines/AudioAsrSuperServiceDelegate.h"

#include <QList>
#include <QString>

#include <mutex>

namespace voicetest
{

// Receives an engine's results on any thread and keeps the text a speech panel would show:
// type 1 replaces the partial text, type 2 appends, type 3 ends.
class PanelTextRecorder : public AudioAsrSuperServiceDelegate
{
public:
    struct Result {
        QString text;
        AsrResultType type;
    };

    void backAudioIdentificationText(const QString &text, AsrResultType type) override
    {
        const std::lock_guard lock(m_mutex);
        m_results << Result { text, type };
        if (type == AsrResultType::ReplacePartialText)
            m_shown = text;
        else if (type == AsrResultType::AppendConfirmedText)
            m_shown += text;
    }

    QList<Result> results() const
    {
        const std::lock_guard lock(m_mutex);
        return m_results;
    }
    QString shown() const
    {
        const std::lock_guard lock(m_mutex);
        return m_shown;
    }
    int count(AsrResultType type) const
    {
        const std::lock_guard lock(m_mutex);
        return static_cast<int>(
            std::count_if(m_results.begin(), m_results.end(), [type](const Result &r) { return r.type == type; }));
    }

private:
    mutable std::mutex m_mutex;
    QList<Result> m_results;
    QString m_shown;
};

} // namespace voicetest
