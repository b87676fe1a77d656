#pragma once

#include <QAbstractButton>
#include <QColor>

// A borderless button that is only its title, in one colour, sized to fit the title.
class LinkButton : public QAbstractButton
{
    Q_OBJECT
public:
    LinkButton(const QString &title, int fontPixels, const QColor &colour, QWidget *parent = nullptr);

    QColor colour() const { return m_colour; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_colour;
};
