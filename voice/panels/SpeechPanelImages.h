#pragma once

#include <QPixmap>
#include <QSize>
#include <QString>

// The speech panel's own images, drawn here in the panel's colours: "panel_copy",
// "panel_close", "panel_arrow" (source to target) and "panel_chevron" (a pop-up's arrow,
// dark for the white language backgrounds). A null pixmap for any other name.
namespace SpeechPanelImages
{

QPixmap named(const QString &name, QSize size);

} // namespace SpeechPanelImages
