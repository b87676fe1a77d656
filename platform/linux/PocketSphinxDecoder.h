#pragma once

#include <QByteArray>
#include <QString>

struct ps_decoder_s;

namespace platform
{

// pocketsphinx with its US English model, one utterance at a time: a streaming pass whose
// hypothesis changes as audio comes and whose end gives the final transcription. One thread
// at a time.
class PocketSphinxDecoder
{
public:
    // modelFolder holds the acoustic model "en-us", "en-us.lm.bin" and "cmudict-en-us.dict".
    explicit PocketSphinxDecoder(QString modelFolder);
    ~PocketSphinxDecoder();
    PocketSphinxDecoder(const PocketSphinxDecoder &) = delete;
    PocketSphinxDecoder &operator=(const PocketSphinxDecoder &) = delete;

    // The folder of the model that Debian's pocketsphinx-en-us installs.
    static QString standardModelFolder();

    // Loads the model; once loaded it stays. False, with the reason, when it cannot.
    bool load(QString &error);
    bool isLoaded() const { return m_decoder != nullptr; }

    void startUtterance();
    // Whole 16-bit samples of 16 kHz mono PCM.
    void process(const QByteArray &pcm);
    // The transcription so far, lower case, no punctuation.
    QString hypothesis() const;
    // Ends the streaming pass and returns its transcription. Until the streaming pass has
    // learnt the speaker's cepstral mean from a few seconds of earlier speech, its start is
    // poor: the utterance's audio is then decoded again in one piece, with its own mean.
    QString finishUtterance(const QByteArray &utterance);

private:
    QString m_modelFolder;
    ps_decoder_s *m_decoder = nullptr;
    qsizetype m_samplesLearnt = 0; // streamed since the load
};

} // namespace platform
