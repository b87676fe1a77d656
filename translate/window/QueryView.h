#pragma once

#include "translate/window/BoxLook.h"

#include <QWidget>

#include <functional>

class ImageButton;
class TextView;

// The input box of the translation window: an editable, scrolling text view over a strip
// of 36 with a copy button. Return without Shift asks for a translation and never breaks
// the line; Shift+Return breaks it. Decides nothing itself: it reports through its
// callbacks. Its container sets its height.
class QueryView : public QWidget
{
    Q_OBJECT
public:
    explicit QueryView(QWidget *parent = nullptr);

    // The text view scrolls its own text.
    TextView *textView() const { return m_textView; }
    ImageButton *textCopyButton() const { return m_textCopyButton; }
    const BoxLook &look() const { return m_look; }

    // Stored only: no control of the box calls it.
    std::function<void()> audioActionBlock;
    std::function<void(QueryView *view)> copyActionBlock;
    std::function<void(QueryView *view)> enterActionBlock;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void setup();
    void applyColours(const QColor &background, const QColor &border, const QColor &text);

    TextView *m_textView = nullptr;
    ImageButton *m_textCopyButton = nullptr;
    BoxLook m_look;
};
