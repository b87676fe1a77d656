/*
 * Relays the start of a selection drag and the request to translate the selection to a translate
 * window controller it borrows.
 */
#include "app/bindings/SelectionTranslationBinding.h"

#include "translate/selection/TranslateWindowController.h"

SelectionTranslationBinding::SelectionTranslationBinding(TranslateWindowController &controller)
    : m_controller(controller)
{
}

void SelectionTranslationBinding::selectionDragBegan()
{
    m_controller.selectionDragBegan();
}

void SelectionTranslationBinding::selectionTranslate()
{
    m_controller.selectionTranslate();
}
