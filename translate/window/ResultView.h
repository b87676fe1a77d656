#pragma once

#include "translate/engines/TranslateResult.h"
#include "translate/window/BoxLook.h"

#include <QWidget>

#include <functional>
#include <memory>

class LinkButton;
class NormalResultView;
class QLabel;
class WordResultView;

// The result area of the translation window. It shows one thing at a time: a plain
// translation, the dictionary entry of a word, or a state text with an optional action
// link under it. The two result views live as long as this view and are inside it only
// while shown.
class ResultView : public QWidget
{
    Q_OBJECT
public:
    explicit ResultView(QWidget *parent = nullptr);
    ~ResultView() override;

    NormalResultView *normalResultView() const { return m_normalResultView.get(); }
    WordResultView *wordResultView() const { return m_wordResultView.get(); }
    QLabel *stateTextField() const { return m_stateTextField; }
    LinkButton *actionButton() const { return m_actionButton; }
    // Whether the action link's bottom keeps 12 above the view's bottom.
    bool actionButtonBottomConstraintActive() const { return m_actionButtonBottomActive; }
    const BoxLook &look() const { return m_look; }

    std::function<void()> actionBlock;

    // A word result (wordResult set) in the word view, any other in the plain view.
    void refreshWithResult(const TranslateResult &result);
    void refreshWithStateString(const QString &state);
    // A title with at least one character shows the action link, which then calls action.
    void refreshWithStateString(const QString &state, const QString &actionTitle, std::function<void()> action);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void setup();
    void clickAction();
    // Takes the view into this one, or out of it.
    void mount(QWidget &view);
    void unmount(QWidget &view);
    // The result view inside this one, or none while a state shows.
    QWidget *mountedResultView() const;
    QRect stateTextFrame(int width) const;
    QRect actionButtonFrame(int width) const;

    std::unique_ptr<NormalResultView> m_normalResultView;
    std::unique_ptr<WordResultView> m_wordResultView;
    QLabel *m_stateTextField = nullptr;
    LinkButton *m_actionButton = nullptr;
    bool m_actionButtonBottomActive = false;
    BoxLook m_look;
};
