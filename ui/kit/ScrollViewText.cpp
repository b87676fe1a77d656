/*
 * Lends out a text view the viewport already holds, or makes one that lives as long as the
 * returned struct keeps it.
 */
#include "ui/kit/ScrollViewText.h"

#include <QAbstractScrollArea>

FoundTextView getTextView(const QAbstractScrollArea &scrollArea)
{
    for (QObject *child : scrollArea.viewport()->children()) {
        if (auto *text = qobject_cast<QTextEdit *>(child))
            return { text, nullptr };
    }
    auto detached = std::make_unique<QTextEdit>();
    QTextEdit *view = detached.get();
    return { view, std::move(detached) };
}
