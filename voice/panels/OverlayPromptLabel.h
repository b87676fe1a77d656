#pragma once

#include <QFont>
#include <QLabel>
#include <QRect>
#include <QSize>
#include <QString>

// Where the overlay's prompt is drawn and how large.
struct OverlayPromptLayout {
    QRect rect;
    int pixelSize = 0;
    bool wrapped = false;
};

// The strip holds the icon at its left and the volume bars from barsLeft on. A prompt short
// enough to stay clear of both is centred over the whole strip at the font's size. A longer
// one goes between them, wrapped, at the largest size down to MinimumPixelSize at which it
// fits there.
OverlayPromptLayout overlayPromptLayout(
    const QString &text, const QFont &font, const QSize &strip, int iconWidth, int barsLeft);

// The overlay's prompt: the label's text, fitted into the strip as overlayPromptLayout says,
// whoever sets it.
class OverlayPromptLabel : public QLabel
{
public:
    static constexpr int MinimumPixelSize = 10;

    OverlayPromptLabel(int iconWidth, int barsLeft, QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_iconWidth;
    int m_barsLeft;
};
