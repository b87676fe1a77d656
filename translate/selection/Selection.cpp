/*
 * Watches the selection's change signal to tell a fresh selection from an old one, and reads the
 * text only after a delay.
 */
#include "translate/selection/Selection.h"

#include "base/util/Scheduler.h"

#include <QClipboard>
#include <QGuiApplication>

Selection::Selection(Scheduler &scheduler)
    : m_scheduler(scheduler)
{
    connect(QGuiApplication::clipboard(), &QClipboard::selectionChanged, this, [this] { m_changedSinceDrag = true; });
}

void Selection::dragBegan()
{
    m_changedSinceDrag = false;
}

void Selection::getText(QObject *context, std::function<void(const QString &text)> callback)
{
    m_scheduler.after(ReadDelayMs, context, [this, callback = std::move(callback)] {
        const bool changed = m_changedSinceDrag;
        // Used up by this read: another one without a new change in between gets an empty text.
        m_changedSinceDrag = false;
        callback(changed ? QGuiApplication::clipboard()->text(QClipboard::Selection) : QString());
    });
}
