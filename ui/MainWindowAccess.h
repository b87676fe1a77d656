#pragma once

class QWidget;

// The application's main window, for the components that put something on it or close
// it; the application shell implements it.
class MainWindowAccess
{
public:
    virtual ~MainWindowAccess() = default;
    // Null until the window exists.
    virtual QWidget *mainWindow() const = 0;
};
