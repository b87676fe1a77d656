#pragma once

#include <QWidget>

// The icon's window: frameless, above the others, never taking the keyboard from the
// application the user selected text in. Its size is its content's.
class TranslateWindow : public QWidget
{
public:
    TranslateWindow();

    // Puts the content in the window, which takes its size.
    void setContentView(QWidget *view);
};
