/*
 * Builds one press's text from pieces and remembers how much of it was routed.
 */
#include "voice/session/VoicePress.h"

VoicePress::VoicePress(KeyFunctionNumber keyType, qint64 pressType, qint64 deviceNum, QString toLanguage)
    : m_keyType(keyType)
    , m_pressType(pressType)
    , m_deviceNum(deviceNum)
    , m_toLanguage(std::move(toLanguage))
{
}

void VoicePress::replaceLastPiece(const QString &piece)
{
    m_text.chop(m_lastPieceSize);
    appendPiece(piece);
}

void VoicePress::appendPiece(const QString &piece)
{
    m_text += piece;
    m_lastPieceSize = piece.size();
}

QString VoicePress::takeUnroutedText()
{
    // If a replacement changed text already routed, the prefix no longer matches and the whole
    // text is returned.
    const QString rest = m_text.startsWith(m_routedText) ? m_text.mid(m_routedText.size()) : m_text;
    m_routedText = m_text;
    return rest;
}
