#pragma once

#include <QString>

#include <functional>

class ImageButton;
class QWidget;

// The side of the square image buttons of the translation views.
constexpr int ImageButtonSide = 26;

// A borderless square button, a child of the parent, showing the bundle image of that
// name scaled down to fit; a click calls back.
ImageButton *makeImageButton(
    QWidget *parent, const QString &imageName, const QString &toolTip, std::function<void()> clicked);
