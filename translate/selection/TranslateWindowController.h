#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class QWidget;
class Snip;
class TranslateViewController;

namespace platform
{
class ActiveApplication;
}

// The translation window's controller: one window, placed at the pointer, that can hold the
// engine-based translation view. Main thread only.
class TranslateWindowController : public QObject
{
public:
    struct Dependencies {
        platform::ActiveApplication &activeApplication;
        Snip &snip;
    };

    static TranslateWindowController &shared();

    explicit TranslateWindowController(Dependencies dependencies);
    ~TranslateWindowController() override;

    QWidget *window() const { return m_window.get(); }
    // The front application when it is not this one; the one kept before otherwise.
    const QString &lastFrontmostApplication() const { return m_lastFrontmostApplication; }

    void saveFrontmostApplication();
    void ensureShowAtMouseLocation();
    // The window's top-left corner at the pointer, kept 10 inside the screen's available
    // area, the window in front.
    void showAtMouseLocation();
    void close();
    void hidden();

    TranslateViewController *viewController() const;
    // The view becomes the window's content and learns its window; none takes it out.
    void setViewController(TranslateViewController *viewController);
    // The translation view, unfolded and empty, at the pointer, ready for typing.
    void inputTranslate();
    // Translates the query again when the window is the active one.
    void rerty();
    void snipTranslate();

private:
    Dependencies m_dependencies;
    std::unique_ptr<QWidget> m_window;
    QPointer<TranslateViewController> m_viewController;
    QString m_lastFrontmostApplication;
};
