/*
 * Clears the clipboard before testing the text, so an empty text still empties it, and judges
 * success by reading back.
 */
#include "ui/kit/GeneralPasteboard.h"

#include <QClipboard>
#include <QGuiApplication>

bool jx_generalPasteboardSetString(const QString &text)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->clear(QClipboard::Clipboard);
    if (text.isEmpty())
        return false;
    clipboard->setText(text, QClipboard::Clipboard);
    return clipboard->text(QClipboard::Clipboard) == text;
}
