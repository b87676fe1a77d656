#pragma once

#include <QDateTime>
#include <QWidget>

#include <memory>

// The screen-region capture: a panel over the whole screen under the mouse.
class ScreenRegionSelector
{
public:
    static ScreenRegionSelector &sharedScreenRegionSelector();

    ScreenRegionSelector();
    ~ScreenRegionSelector();

    // Starts a capture; calling it while one is open sets that one up again.
    void show();
    // Ends the capture; harmless when none is open.
    void hiden();

    bool isShowing() const;
    QDateTime startTime() const { return m_startTime; }
    QWidget *panel() const { return m_panel.get(); }

private:
    std::unique_ptr<QWidget> m_panel;
    QDateTime m_startTime;
};
