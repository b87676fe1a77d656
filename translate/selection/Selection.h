#pragma once

#include <QObject>
#include <QString>

#include <functional>

class Scheduler;

// The text the user selected in another application: the PRIMARY selection, which the
// application that shows the text owns. The clipboard is never touched and no key is typed.
class Selection : public QObject
{
public:
    // Lets a slow owner answer before the selection is read.
    static constexpr int ReadDelayMs = 1000;

    explicit Selection(Scheduler &scheduler);

    // A drag begins: only a selection made from now on is offered, so a drag that moves
    // a window does not offer the text selected before it.
    void dragBegan();

    // Calls back ReadDelayMs later with the selected text, or an empty one when the
    // selection did not change since the drag began. Nothing is called when context is gone.
    void getText(QObject *context, std::function<void(const QString &text)> callback);

private:
    Scheduler &m_scheduler;
    bool m_changedSinceDrag = false;
};
