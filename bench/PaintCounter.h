#pragma once

#include <QApplication>
#include <QEvent>
#include <QObject>

// Counts the paints of the widgets whose events it filters.
class PaintCounter : public QObject
{
public:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++m_paints;
        return false;
    }

    // Until count paints were seen, then until the X server has drawn them.
    void waitForPaints(int count) const
    {
        while (m_paints < count)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QGuiApplication::sync();
    }

private:
    int m_paints = 0;
};
