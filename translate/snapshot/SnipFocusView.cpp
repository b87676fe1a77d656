/*
 * Draws the magnifier as a blue panel with a white outline, the enlarged sample at its top and two
 * lines of text below. The panel owns the sample while the child that paints it holds a reference,
 * so setSample assigns the new value in place and only has to ask for a repaint. Position and
 * texts are set from outside, through the widget itself and its label accessors.
 */
#include "translate/snapshot/SnipFocusView.h"

#include "translate/snapshot/SnipFocusGeometry.h"
#include "ui/kit/TextColour.h"

#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QPainter>

namespace
{

const QColor focusBlue(0x00, 0x7A, 0xFF);
constexpr int imageSide = 100;

// The sample, enlarged pixel for pixel, under a crosshair.
class SampleView : public QWidget
{
public:
    SampleView(const Image &sample, QWidget *parent)
        : QWidget(parent)
        , m_sample(sample)
    {
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        // Without pixels the area stays white, with the crosshair still drawn.
        if (m_sample.hasPixels())
            painter.drawImage(QRectF(rect()), m_sample.pixels, QRectF(m_sample.pixels.rect()));
        // In a height of 100 the line starts at 49.5, so its middle lies on the centre at 50.
        painter.fillRect(QRectF(0, (height() - 1) / 2.0, width(), 1), focusBlue);
        painter.fillRect(QRectF((width() - 1) / 2.0, 0, 1, height()), focusBlue);
    }

private:
    // Bound to the owner's member, not to a copy, so each assignment in setSample is seen at the
    // next paint.
    const Image &m_sample;
};

QLabel *makeLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QFont font = label->font();
    font.setPixelSize(10);
    label->setFont(font);
    setTextColour(label, Qt::white);
    label->setAutoFillBackground(false);
    // The texts grow with the numbers; the magnifier clips them.
    label->resize(SnipFocus::expectSize.width() - 5, label->sizeHint().height());
    return label;
}

} // namespace

SnipFocusView::SnipFocusView(QWidget *parent)
    : QWidget(parent)
{
    setup();
}

QSize SnipFocusView::expectSize()
{
    return SnipFocus::expectSize;
}

void SnipFocusView::setup()
{
    resize(expectSize());
    auto *shadow = new QGraphicsDropShadowEffect(this);
    shadow->setBlurRadius(4);
    shadow->setColor(QColor(0, 0, 0, 51));
    shadow->setOffset(0, 3);
    setGraphicsEffect(shadow);
    m_imageView = new SampleView(m_sample, this);
    // The square takes 100 of the panel's 132 points in height and leaves 32 for the texts.
    m_imageView->setGeometry(0, 0, imageSide, imageSide);
    m_locationTextField = makeLabel(QStringLiteral("坐标: (0, 0)"), this);
    m_locationTextField->move(5, imageSide + 2);
    m_sizeTextFiled = makeLabel(QStringLiteral("尺寸: (0, 0)"), this);
    // bottom() is the last row inside the label, so one more is the first free row.
    m_sizeTextFiled->move(5, m_locationTextField->geometry().bottom() + 1);
    hide();
}

void SnipFocusView::setSample(Image sample)
{
    m_sample = std::move(sample);
    m_imageView->update();
}

void SnipFocusView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), focusBlue);
    painter.setPen(Qt::white);
    // A one-pixel pen draws the right and bottom lines one past the rectangle's size; without the
    // reduction they would fall outside the widget.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
