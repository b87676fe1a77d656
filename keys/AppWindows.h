#pragma once

#include <QString>

// The application's own windows that key dispatch opens or closes.
class AppWindows
{
public:
    virtual ~AppWindows() = default;

    // The short notice in the middle of the screen, closed after the seconds.
    virtual void showText(const QString &text, qint64 seconds) = 0;
    // Starts a screen-region capture (again, when one is open).
    virtual void showScreenRegionSelector() = 0;
    // Closes the main window; the application goes on.
    virtual void closeMainWindow() = 0;
};
