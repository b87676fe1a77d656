#pragma once

#include "home/window/HomeViewController.h"

#include <QMainWindow>

#include <memory>

// The main window: 0.8 x 0.7 of the main screen, centred, white, in the desktop's own
// frame. Closing it hides it; the application goes on. Its content, HomeViewController,
// does the work.
class HomeWindowController
{
public:
    explicit HomeWindowController(const HomeViewController::Neighbours &neighbours);
    ~HomeWindowController();

    QMainWindow *window() const { return m_window.get(); }
    HomeViewController &homeVc() const { return *m_homeVc; }
    void showWindow();
    // Shows the window in front of the others and gives it the keyboard.
    void bringToFront();
    // Nothing sends these two: centred and in front; miniaturised.
    void show();
    void closes();

    SelectionMonitor &selectionMonitor() { return m_homeVc->selectionMonitor(); }

private:
    std::unique_ptr<QMainWindow> m_window;
    HomeViewController *m_homeVc;
};
