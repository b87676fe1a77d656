#pragma once

#include "home/ports/SelectionTranslation.h"

class TranslateWindowController;

// The main window's selection monitor offers translations through the translate icon.
class SelectionTranslationBinding : public SelectionTranslation
{
public:
    explicit SelectionTranslationBinding(TranslateWindowController &controller);

    void selectionDragBegan() override;
    void selectionTranslate() override;

private:
    TranslateWindowController &m_controller;
};
