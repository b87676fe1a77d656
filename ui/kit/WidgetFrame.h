#pragma once

#include "base/graphics/Frame.h"

class QWidget;

// A child widget's frame in its parent's coordinates, which point down: a flipped frame.
Frame viewFrame(const QWidget &view);
void setViewFrame(QWidget &view, const Frame &frame);

// A window's frame in screen coordinates counted upwards from the bottom of the primary
// screen, so window code can place it by the same numbers on every desktop; setting it
// redraws the window.
Frame windowFrame(const QWidget &window);
void setWindowFrame(QWidget &window, const Frame &frame);
