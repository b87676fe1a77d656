#pragma once

#include <QPoint>
#include <QWidget>

#include <optional>

// The panel a region capture lays over the screen. It cannot select yet, so Escape, a right
// click and a click without a drag ask to close it: the user is never trapped under it.
class RegionSelectionPanel : public QWidget
{
    Q_OBJECT

public:
    RegionSelectionPanel();

signals:
    void cancelled();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    std::optional<QPoint> m_leftPressAt;
};
