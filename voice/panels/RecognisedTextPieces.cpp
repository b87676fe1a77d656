#include "voice/panels/RecognisedTextPieces.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

namespace
{

// A selection's text as QTextDocument::toPlainText gives it back, character for character.
QString plainTextOf(const QTextCursor &selection)
{
    QString text = selection.selectedText();
    for (QChar &character : text) {
        switch (character.unicode()) {
        case 0xfdd0: // a frame's start and end
        case 0xfdd1:
        case QChar::ParagraphSeparator:
        case QChar::LineSeparator:
            character = QLatin1Char('\n');
            break;
        case QChar::Nbsp:
            character = QLatin1Char(' ');
            break;
        default:
            break;
        }
    }
    return text;
}

QTextCursor selection(QTextDocument *document, int from, int to)
{
    QTextCursor cursor(document);
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    return cursor;
}

} // namespace

void RecognisedTextPieces::replaceLastPiece(QTextEdit &view, const QString &text)
{
    put(view, lastPieceIn(view.document()), text);
}

void RecognisedTextPieces::appendPiece(QTextEdit &view, const QString &text)
{
    QTextCursor end(view.document());
    end.movePosition(QTextCursor::End);
    put(view, end, text);
}

QTextCursor RecognisedTextPieces::lastPieceIn(QTextDocument *document) const
{
    const int end = document->characterCount() - 1;
    const int length = int(m_lastPiece.size());
    if (length > 0 && length <= end) {
        QTextCursor tail = selection(document, end - length, end);
        if (plainTextOf(tail) == m_lastPiece)
            return tail;
    }
    // The user changed the text since: the piece is looked for in all of it.
    const qsizetype at = m_lastPiece.isEmpty() ? -1 : document->toPlainText().lastIndexOf(m_lastPiece);
    return at < 0 ? selection(document, end, end) : selection(document, int(at), int(at) + length);
}

void RecognisedTextPieces::put(QTextEdit &view, QTextCursor at, const QString &text)
{
    const int start = at.selectionStart();
    at.insertText(text);
    at.setPosition(start, QTextCursor::KeepAnchor);
    m_lastPiece = plainTextOf(at);
    // As with a text set anew: what the results put there is not for the user to undo.
    view.document()->clearUndoRedoStacks();
    view.moveCursor(QTextCursor::End);
    view.ensureCursorVisible();
}
