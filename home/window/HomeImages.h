#pragma once

#include <QPixmap>
#include <QString>

namespace HomeImages
{

// The main window's own images by name ("icon_set", "ic_bluetooth", "ic_usb", "power_10",
// "power_40", "power_70", "power_90", "power_100"), drawn at the given size; a null pixmap
// for any other name.
QPixmap named(const QString &name, QSize size);

} // namespace HomeImages
