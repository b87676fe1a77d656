#pragma once

#include <QString>

#include <functional>

// Informational alerts on the main window, window-modal, with one or two buttons. They
// may be requested from any thread: the alert is built, shown and answered on the main
// thread, always on a later turn of its event loop.
class RVAlertViewManager
{
public:
    // The answers handed to the completion handler.
    static constexpr int AlertFirstButtonReturn = 1000;
    static constexpr int AlertSecondButtonReturn = 1001;

    using CompletionHandler = std::function<void(int response)>;

    // The right title is the first, default button (1000); the left one, when not empty,
    // the second (1001), which Escape and closing the window also answer. A null handler
    // is allowed.
    static void showDoubleBtnAlertViewWithTitle(const QString &title, const QString &msg, const QString &leftBtnTitle,
        const QString &rightBtnTitle, CompletionHandler completionHandler);
    static void showSingleBtnAlertViewWithTitle(
        const QString &title, const QString &msg, const QString &btnTitle, CompletionHandler completionHandler);
};
