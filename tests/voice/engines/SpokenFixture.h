#pragma once

#include <QByteArray>
#include <QString>

// English speech made at run time: espeak-ng speaks the words, sox converts them to 16 kHz
// mono signed 16-bit PCM with half a second of silence on either side. No test framework
// here: the benchmark uses it too.
namespace voicetest
{

// Words the offline recogniser takes well from espeak-ng's voice.
inline const QString kSpokenWords = QStringLiteral("i would like a cup of coffee");

// The raw PCM, or empty with the reason in error (a tool missing or failing).
QByteArray spokenPcm(const QString &words, const QString &workFolder, QString &error);

} // namespace voicetest
