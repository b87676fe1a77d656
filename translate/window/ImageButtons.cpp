/*
 * Builds the flat icon button that the text boxes here use for copying, with its look fixed at
 * creation and its click forwarded to a plain callback.
 */
#include "translate/window/ImageButtons.h"

#include "base/storage/AppPaths.h"
#include "ui/kit/ImageButton.h"
#include "ui/kit/ViewBuilders.h"

ImageButton *makeImageButton(
    QWidget *parent, const QString &imageName, const QString &toolTip, std::function<void()> clicked)
{
    ImageButton *button = jx_make<ImageButton>(parent, [&](ImageButton *made) {
        made->setFlat(true);
        made->setFocusPolicy(Qt::NoFocus);
        made->setStyleSheet(QStringLiteral("ImageButton { border: none; padding: 0; background: transparent; }"));
        made->setFixedSize(ImageButtonSide, ImageButtonSide);
        made->setIcon(QIcon(AppPaths::resourcePath(QStringLiteral("images/%1.png").arg(imageName))));
        made->setIconSize(QSize(ImageButtonSide, ImageButtonSide));
        made->setToolTip(toolTip);
    });
    // The button is also the connection's context, so the stored callback goes when the button
    // does. It must not be empty, since calling an empty std::function throws.
    QObject::connect(button, &ImageButton::clicked, button, [clicked = std::move(clicked)] { clicked(); });
    return button;
}
