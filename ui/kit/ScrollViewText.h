#pragma once

#include <QTextEdit>

#include <memory>

class QAbstractScrollArea;

// The text view found in a scroll area, or a new empty one outside any window that the
// result owns: view is never null.
struct FoundTextView {
    QTextEdit *view = nullptr;
    std::unique_ptr<QTextEdit> detached;
};

// The first text view among the direct children of the scroll area's viewport.
FoundTextView getTextView(const QAbstractScrollArea &scrollArea);
