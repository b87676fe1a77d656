/*
 * Drives RVAudioQueueCapture with a fake input to show how reads of any size become 1280-byte
 * chunks and which chunks still go on around a stop. deliver() plays the device, the capture
 * regroups the bytes and calls its block, and Received keeps each chunk with the thread it came
 * on. The tests look at the chunks as soon as deliver() or stopRecord() returns, so they count on
 * the hand-over being finished by then.
 */
#include "platform/fake/FakeAudioInput.h"
#include "voice/capture/RVAudioQueueCapture.h"

#include <QList>

#include <gtest/gtest.h>

#include <mutex>
#include <thread>

namespace
{

// The chunks a capture hands on, with whether each came on the test's own thread.
struct Received {
    // Called on the capture's thread. One lock covers both lists, so entry n of onTestThread
    // belongs to entry n of chunks.
    void operator()(const QByteArray &pcm)
    {
        const std::lock_guard lock(mutex);
        chunks << pcm;
        onTestThread << (std::this_thread::get_id() == testThread);
    }

    std::mutex mutex;
    // Taken at construction, which happens on the test's thread, not when a chunk arrives.
    std::thread::id testThread = std::this_thread::get_id();
    QList<QByteArray> chunks;
    QList<bool> onTestThread;
};

class AudioQueueCapture : public ::testing::Test
{
protected:
    // The block reaches received through this; a copy is impossible because of the mutex, and
    // would leave the test's own lists empty.
    void start()
    {
        QString error;
        ASSERT_TRUE(capture.startRecordWithBlock([this](const QByteArray &pcm) { received(pcm); }, error))
            << qPrintable(error);
        ASSERT_TRUE(capture.isRecording());
    }

    platform::FakeAudioInput input;
    Received received; // outlives the capture, which hands on its last chunk as it goes
    RVAudioQueueCapture capture { input };
};

TEST_F(AudioQueueCapture, ReadsOfAnySizeBecome1280ByteChunksOnTheCaptureThread)
{
    start();
    QByteArray fed;
    // The sizes leave a remainder at each step: 100 gives no chunk, 2100 gives one and leaves 820,
    // 2000 gives one and leaves 720, 3280 gives two and leaves 720, and the last 5 bytes leave 725
    // waiting.
    for (const int size : { 100, 2000, 1180, 2560, 5 }) {
        QByteArray read(size, Qt::Uninitialized);
        // Values count on across the reads, modulo 256, so bytes swapped or lost where two reads
        // meet would show.
        for (int index = 0; index < size; ++index)
            read[index] = static_cast<char>(fed.size() + index);
        fed += read;
        ASSERT_TRUE(input.deliver(read));
    }
    ASSERT_EQ(received.chunks.size(), 4);
    for (const QByteArray &chunk : received.chunks)
        EXPECT_EQ(chunk.size(), 1280);
    EXPECT_EQ(received.chunks.join(), fed.first(4 * 1280)) << "in order, nothing lost or added";
    EXPECT_FALSE(received.onTestThread.contains(true));
}

TEST_F(AudioQueueCapture, TheLastPartialChunkIsFilledWithSilenceAtTheStop)
{
    start();
    input.deliver(QByteArray(700, '\x11'));
    EXPECT_TRUE(received.chunks.isEmpty());
    capture.stopRecord();
    EXPECT_FALSE(capture.isRecording());
    EXPECT_TRUE(input.lastStopped());
    ASSERT_EQ(received.chunks.size(), 1);
    // 700 bytes of sound and 580 of silence make up the full 1280.
    EXPECT_EQ(received.chunks[0], QByteArray(700, '\x11') + QByteArray(580, '\0'));
}

TEST_F(AudioQueueCapture, OfTheReadsInFlightAtTheStopOnlyTheFirstChunkGoesOn)
{
    // These reads arrive while the capture is stopping. The first is handed on; the second is
    // dropped, and so are the last 300 bytes, which are not padded into a chunk either.
    input.setInFlightAtStop({ QByteArray(1280, '\x01'), QByteArray(1280, '\x02'), QByteArray(300, '\x03') });
    start();
    input.deliver(QByteArray(1280, '\x00'));
    capture.stopRecord();
    ASSERT_EQ(received.chunks.size(), 2);
    EXPECT_EQ(received.chunks[1], QByteArray(1280, '\x01'));
    capture.stopRecord();
    EXPECT_EQ(received.chunks.size(), 2) << "a second stop does nothing";
}

TEST_F(AudioQueueCapture, EachCaptureCountsItsOwnChunksAfterTheStop)
{
    // A capture that stops while another records: each hands on its own first late chunk.
    input.setInFlightAtStop({ QByteArray(1280, '\x01'), QByteArray(1280, '\x02') });
    start();
    Received nextReceived;
    RVAudioQueueCapture next(input);
    QString error;
    ASSERT_TRUE(next.startRecordWithBlock([&](const QByteArray &pcm) { nextReceived(pcm); }, error));
    // next is still recording at this point. A count of late chunks shared by both captures would
    // be used up here and leave next without its own.
    capture.stopRecord();
    next.stopRecord();
    EXPECT_EQ(received.chunks, QList<QByteArray>({ QByteArray(1280, '\x01') }));
    EXPECT_EQ(nextReceived.chunks, QList<QByteArray>({ QByteArray(1280, '\x01') }));
}

TEST_F(AudioQueueCapture, AnInputThatCannotOpenRecordsNothing)
{
    input.failWith(QStringLiteral("there is no audio input device"));
    RVAudioQueueCapture failing(input);
    QString error;
    EXPECT_FALSE(failing.startRecordWithBlock([this](const QByteArray &pcm) { received(pcm); }, error));
    EXPECT_EQ(error, QStringLiteral("there is no audio input device"));
    EXPECT_FALSE(failing.isRecording());
    // Nothing was opened, so the input has no stream to deliver into and returns false.
    EXPECT_FALSE(input.deliver(QByteArray(1280, '\x01')));
    // Stopping after a failed start must not produce a chunk of pure silence.
    failing.stopRecord();
    EXPECT_TRUE(received.chunks.isEmpty());
}

} // namespace
