#pragma once

#include <QMainWindow>

#include <memory>

// The main window: 0.8 x 0.7 of the main screen, centred, white. Closing it hides it;
// the application goes on.
class HomeWindowController
{
public:
    HomeWindowController();
    ~HomeWindowController();

    QMainWindow *window() const { return m_window.get(); }
    void showWindow();
    // Shows the window in front of the others and gives it the keyboard.
    void bringToFront();

private:
    std::unique_ptr<QMainWindow> m_window;
};
