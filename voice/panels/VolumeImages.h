#pragma once

#include <QPixmap>
#include <QString>

// The overlay's volume pictures, drawn here: "vol_0" to "vol_8", a row of bars of which the
// picture's number are lit. Main thread (they are pixmaps).
namespace VolumeImages
{

constexpr int Width = 224;
constexpr int Height = 54;
constexpr int Bars = 8;
constexpr int BarWidth = 4;
constexpr int BarGap = 3;
constexpr int RightPadding = 12;
// Where the row of bars begins in the picture: a prompt stays left of it.
constexpr int BarsLeft = Width - RightPadding - Bars * BarWidth - (Bars - 1) * BarGap;

// The picture's number in "vol_%d", or -1 for another name.
int numberOf(const QString &name);
// The picture of that name; a null pixmap for a name that is none of them.
QPixmap image(const QString &name);

} // namespace VolumeImages
