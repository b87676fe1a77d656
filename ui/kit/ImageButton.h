#pragma once

#include <QPushButton>

// A plain button for pictures; the builders of ViewBuilders.h make and configure it.
class ImageButton : public QPushButton
{
    Q_OBJECT
public:
    using QPushButton::QPushButton;
};
