#pragma once

#include "translate/snapshot/Image.h"

#include <QSize>
#include <QWidget>

class QLabel;

// The magnifier: the frozen screen around the pointer, five times larger, with a
// crosshair, the pointer's position and the selection's size. Made hidden.
class SnipFocusView : public QWidget
{
public:
    explicit SnipFocusView(QWidget *parent = nullptr);

    static QSize expectSize();

    // Shows the sample over the whole image area.
    void setSample(Image sample);
    const Image &sample() const { return m_sample; }
    QWidget *imageView() const { return m_imageView; }
    QLabel *locationTextField() const { return m_locationTextField; }
    QLabel *sizeTextFiled() const { return m_sizeTextFiled; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void setup();

    Image m_sample;
    QWidget *m_imageView = nullptr;
    QLabel *m_locationTextField = nullptr;
    QLabel *m_sizeTextFiled = nullptr;
};
