#pragma once

#include "ui/kit/DraggableWindow.h"

// The icon's window: frameless, above the others, never taking the keyboard from the
// application the user selected text in. Its size is its content's;
// a drag on its background moves it.
class TranslateWindow : public DraggableWindow
{
public:
    TranslateWindow();

    // Puts the content in the window, which takes its size.
    void setContentView(QWidget *view);
};
