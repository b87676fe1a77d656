#pragma once

#include "translate/selection/TransSouSuoViewController.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class DarkModeManager;
class DeviceConfigManger;
class LanguageManger;
class RVToastManager;
class RVUserInfoData;
class Selection;
class Scheduler;
class Snip;
class SpeechPanel;
class QWidget;
class TranslateViewController;
class TranslateWindow;

namespace platform
{
class ActiveApplication;
}

// Selection translation: once a drag in another application selected text, a small
// translate icon appears at the mouse; a click on it shows the text in the speech panel
// and translates it there. It can also hold the engine-based translation view, in a window
// of its own that takes the keyboard for typing. One per process. Main thread only.
class TranslateWindowController : public QObject
{
public:
    struct Dependencies {
        RVUserInfoData &session;
        LanguageManger &language;
        RVToastManager &toast;
        platform::ActiveApplication &activeApplication;
        SpeechPanel &panel;
        DarkModeManager &darkMode;
        DeviceConfigManger &config;
        Snip &snip;
        Scheduler &scheduler;
    };

    static TranslateWindowController &shared();

    explicit TranslateWindowController(Dependencies dependencies);
    ~TranslateWindowController() override;

    // A left-button drag begins somewhere: a later offer needs a selection made since.
    void selectionDragBegan();
    // Reads the selection and, when there is one, shows the icon at the mouse.
    void selectionTranslate();
    // Remembers the application in front unless it is this one.
    void saveFrontmostApplication();
    void ensureShowAtMouseLocation();
    // Places the window at the mouse, inside the visible area of the screen under it, and
    // shows it without taking the keyboard.
    void showAtMouseLocation();
    // The icon was clicked: the panel shows the text and translates it.
    void souSuoClick();
    // Takes the window off the screen.
    void hidden();

    // The icon's window; a new one with each selection, the one before closed.
    TranslateWindow *window() const { return m_window.get(); }
    TransSouSuoViewController *iconController() const { return m_iconController; }
    QString contentText() const { return m_contentText; }
    QString lastFrontmostApplication() const { return m_lastFrontmostApplication; }

    // The engine-based translation view's window.
    QWidget *viewWindow() const { return m_viewWindow.get(); }
    TranslateViewController *viewController() const;
    // The view becomes the view window's content and learns its window; none takes it out.
    void setViewController(TranslateViewController *viewController);
    // The translation view, unfolded and empty, at the pointer, ready for typing.
    void inputTranslate();
    // Translates the query again when the view window is the active one.
    void rerty();
    void snipTranslate();
    void close();

private:
    // Moves the window's top-left corner to the mouse, kept inside the visible area of the
    // screen under it; false when no screen is there.
    bool placeAtMouse(QWidget &window);
    // The view window at the mouse, in front and taking the keyboard.
    void showViewAtMouseLocation();

    Dependencies m_dependencies;
    std::unique_ptr<Selection> m_selection;
    std::unique_ptr<TranslateWindow> m_window;
    QPointer<TransSouSuoViewController> m_iconController;
    std::unique_ptr<QWidget> m_viewWindow;
    QPointer<TranslateViewController> m_viewController;
    QString m_contentText;
    QString m_lastFrontmostApplication;
};
