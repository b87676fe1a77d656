#pragma once

#include <QString>
#include <QStringList>
#include <QThread>

#include <functional>

namespace voicetest
{

// A dictation service on 127.0.0.1 that runs on a thread of its own, as a service runs in a
// process of its own, and floods its first connection: the opening answers, then one answer
// over and over as fast as the connection takes it, then, once the flood is out and the
// engine sent its last frame, the final answer. Halfway through the flood it calls halfway
// on its own thread. It checks no signature.
class FloodingDictationPeer
{
public:
    struct Script {
        QStringList opening;
        QString flood;
        int count = 0;
        QString finalAnswer;
        std::function<void()> halfway;
    };

    explicit FloodingDictationPeer(Script script);
    ~FloodingDictationPeer();
    FloodingDictationPeer(const FloodingDictationPeer &) = delete;
    FloodingDictationPeer &operator=(const FloodingDictationPeer &) = delete;

    // "127.0.0.1:<port>"
    QString host() const;

private:
    class Service;

    QThread m_thread;
    quint16 m_port = 0;
};

} // namespace voicetest
