#pragma once

#include <QWidget>

#include <functional>

class DarkModeManager;
class DeviceConfigManger;
class ImageButton;
class Scheduler;

// The translate icon: a small rounded box around one image button. Shown, it hides itself
// after a while; hidden, its window goes with it, so nothing unseen catches clicks.
class TransSouSuoViewController : public QWidget
{
public:
    static constexpr int ShownMs = 2500;
    static constexpr int Inset = 5;

    struct Dependencies {
        DarkModeManager &darkMode;
        DeviceConfigManger &config;
        Scheduler &scheduler;
    };

    // souSuoClick: what a click on the icon asks for, after the icon hid.
    TransSouSuoViewController(Dependencies dependencies, std::function<void()> souSuoClick);

    void show();
    void hidden();
    void sousuoAction();

    ImageButton *souSuoButton() const { return m_souSuoButton; }
    // The box's colours as the appearance made them.
    QColor background() const { return m_background; }
    QColor border() const { return m_border; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Scheduler &m_scheduler;
    std::function<void()> m_souSuoClick;
    ImageButton *m_souSuoButton = nullptr;
    QColor m_background;
    QColor m_border;
    int m_borderWidth = 0;
};
