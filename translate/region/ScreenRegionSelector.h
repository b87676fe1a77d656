#pragma once

#include <QDateTime>
#include <QWidget>

#include <memory>

class RegionSelectionPanel;

// The screen-region capture: a panel over the whole screen under the mouse. Escape, a
// right click and a click without a drag end it.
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
    QWidget *panel() const;

private:
    std::unique_ptr<RegionSelectionPanel> m_panel;
    QDateTime m_startTime;
};
