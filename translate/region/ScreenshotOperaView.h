#pragma once

#include <QWidget>

// Who the toolbar of a finished selection tells which button was clicked.
class ScreenshotOperaViewDelagate
{
public:
    virtual ~ScreenshotOperaViewDelagate() = default;
    virtual void operaSelectTag(int tag) = 0;
};

// The toolbar of a finished selection: recognise, save, close and copy, left to right.
class ScreenshotOperaView : public QWidget
{
    Q_OBJECT

public:
    enum Tag { Recognise = 200, Save = 201, Close = 202, Copy = 203 };

    ScreenshotOperaView(QWidget *parent, ScreenshotOperaViewDelagate *delegate);

    // The button of a tag; null for another tag.
    QWidget *button(int tag) const;

private:
    void buttonClicked(int tag);

    ScreenshotOperaViewDelagate *m_delegate;
};
