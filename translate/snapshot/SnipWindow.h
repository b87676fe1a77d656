#pragma once

#include <QWidget>

#include <functional>

// A frameless window above all others that covers one screen and holds its snapshot
// view; it takes the keyboard so that Escape reaches it.
class SnipWindow : public QWidget
{
public:
    using EscapeBlock = std::function<void()>;

    explicit SnipWindow(const QRect &screenFrame);

    void setContent(QWidget *content);
    QWidget *content() const { return m_content; }
    // Called on Escape; other keys are handled as usual.
    void setEscapeBlock(EscapeBlock block) { m_escapeBlock = std::move(block); }
    // Raises the window and gives it the keyboard.
    void makeKeyAndOrderFront();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *m_content = nullptr;
    EscapeBlock m_escapeBlock;
};
