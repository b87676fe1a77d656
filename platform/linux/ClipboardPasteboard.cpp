#include "platform/linux/ClipboardPasteboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace platform
{

namespace
{

QClipboard *clipboard()
{
    return qGuiApp ? QGuiApplication::clipboard() : nullptr;
}

} // namespace

void ClipboardPasteboard::clearContents()
{
    if (QClipboard *board = clipboard())
        board->clear(QClipboard::Clipboard);
}

bool ClipboardPasteboard::writeString(const QString &text)
{
    QClipboard *board = clipboard();
    if (!board)
        return false;
    board->setText(text, QClipboard::Clipboard);
    // X11 may refuse the selection to us; then the clipboard does not read back our text.
    return board->text(QClipboard::Clipboard) == text;
}

bool ClipboardPasteboard::writeImage(const QImage &image)
{
    QClipboard *board = clipboard();
    if (!board || image.isNull())
        return false;
    board->setImage(image, QClipboard::Clipboard);
    return !board->image(QClipboard::Clipboard).isNull();
}

} // namespace platform
