#pragma once

#include <QString>

#include <memory>

class QLabel;
class QWidget;

// The short notice in the middle of the screen: one text, until hidden or for a few
// seconds. It never takes the keyboard, because it appears while the user dictates into
// another application. Used on the main thread only.
class RVToastManager
{
public:
    // The window levels of the toast: floating until the first timed show, then the
    // status-bar level. On X11 both keep it above ordinary windows.
    static constexpr int FloatingLevel = 3;
    static constexpr int StatusBarLevel = 25;

    static RVToastManager &sharedRVToastManager();

    RVToastManager();
    ~RVToastManager();
    RVToastManager(const RVToastManager &) = delete;
    RVToastManager &operator=(const RVToastManager &) = delete;

    // Shows the text until hidden, or until a close of an earlier timed show falls due.
    void showText(const QString &text);
    // Shows the text and closes the toast after the seconds (0 or fewer: on the next turn
    // of the event loop). Closes are never cancelled: the earliest due one ends whatever
    // shows then.
    void showText(const QString &text, qint64 seconds);
    void hidden();

    QWidget *window() const { return m_window.get(); }
    QLabel *textBtn() const { return m_textBtn; }
    int level() const { return m_level; }

private:
    void present(const QString &text);

    std::unique_ptr<QWidget> m_window;
    QLabel *m_textBtn = nullptr;
    int m_level = FloatingLevel;
};
