#pragma once

#include "device/config/KeyFunctionNumber.h"

#include <QString>

// One press of a voice key, from its start until its engine's last final result, which may
// come after the next press began: what the press asked for and the text its engine gave
// it. Main thread.
class VoicePress
{
public:
    // deviceNum: the model of the mouse connected at the press; toLanguage: where its
    // translation goes, as the panel takes it at the press.
    VoicePress(KeyFunctionNumber keyType, qint64 pressType, qint64 deviceNum, QString toLanguage);

    KeyFunctionNumber keyType() const { return m_keyType; }
    // The key code of the press; its release code from the release on.
    qint64 pressType() const { return m_pressType; }
    void release(qint64 releaseCode) { m_pressType = releaseCode; }
    qint64 deviceNum() const { return m_deviceNum; }
    const QString &toLanguage() const { return m_toLanguage; }

    // The press's text, changed as the panel changes what it shows: a partial result takes
    // the place of the last piece, a confirmed one follows it.
    void replaceLastPiece(const QString &piece);
    void appendPiece(const QString &piece);
    const QString &text() const { return m_text; }

    bool routedBefore() const { return !m_routedText.isEmpty(); }
    // What no earlier final result of the press routed; from now on it counts as routed.
    QString takeUnroutedText();

private:
    KeyFunctionNumber m_keyType;
    qint64 m_pressType;
    qint64 m_deviceNum;
    QString m_toLanguage;
    QString m_text;
    qsizetype m_lastPieceSize = 0;
    QString m_routedText;
};
