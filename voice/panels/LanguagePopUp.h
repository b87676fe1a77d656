#pragma once

#include <QComboBox>

// A language pop-up drawn for the panel's white language backgrounds: the chosen name in
// dark text with a drawn arrow at its end. A name too long for it ends in an ellipsis and
// stands whole in its tool tip and in the list, which is as wide as its longest name.
class LanguagePopUp : public QComboBox
{
public:
    explicit LanguagePopUp(QWidget *parent = nullptr);

    void showPopup() override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QRect titleRect() const;
};
