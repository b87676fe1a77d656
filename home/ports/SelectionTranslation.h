#pragma once

#include "base/util/AppLog.h"

// The translation of the text selected in another application, offered once the user's
// drag ends.
class SelectionTranslation
{
public:
    virtual ~SelectionTranslation() = default;

    // A left-button drag begins in another application.
    virtual void selectionDragBegan() = 0;
    // Reads the selection and, when there is one, offers its translation at the mouse.
    virtual void selectionTranslate() = 0;
};

// Until selection translation exists: a finished drag offers nothing.
class NullSelectionTranslation : public SelectionTranslation
{
public:
    void selectionDragBegan() override { }
    void selectionTranslate() override { AppLog("Selection translation is not built yet"); }
};
