#pragma once

#include <QString>

class QTextCursor;
class QTextDocument;
class QTextEdit;

// The recognised text of a text view, changed one piece at a time as results come: a
// partial result takes the place of the last piece, a confirmed one follows it. Each change
// edits the document where the piece stands, so that it costs what the piece holds, not the
// whole text. The last piece is kept as the view's plain text gives it back.
class RecognisedTextPieces
{
public:
    // A new text: no piece yet, so the next one follows whatever the view shows.
    void reset() { m_lastPiece.clear(); }
    // In place of the last piece: where it was put, else at its last occurrence (the user
    // edited around it), else, when it is gone, at the end.
    void replaceLastPiece(QTextEdit &view, const QString &text);
    void appendPiece(QTextEdit &view, const QString &text);

private:
    QTextCursor lastPieceIn(QTextDocument *document) const;
    void put(QTextEdit &view, QTextCursor at, const QString &text);

    QString m_lastPiece;
};
