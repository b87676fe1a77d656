#pragma once

#include <QWidget>

#include <optional>

// The icon's window: frameless, above the others, never taking the keyboard from the
// application the user selected text in. Its size is its content's.
class TranslateWindow : public QWidget
{
public:
    TranslateWindow();

    // Puts the content in the window, which takes its size.
    void setContentView(QWidget *view);

protected:
    // A left-button drag on the background, which the content leaves to its window, moves
    // the window with the pointer.
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    // Where the pointer holds the window, from its top-left corner, while dragged.
    std::optional<QPoint> m_grabOffset;
};
