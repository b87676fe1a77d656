#pragma once

#include <QPushButton>

class DeviceConfigManger;
class NotificationCenter;
class QLabel;
class RVUserInfoData;

// A button showing the model's logo, how the mouse is connected and its battery level.
class HomeFirstBtn : public QPushButton
{
public:
    struct Neighbours {
        const DeviceConfigManger &config;
        RVUserInfoData &session;
        NotificationCenter &notifications;
    };

    explicit HomeFirstBtn(const Neighbours &neighbours, QWidget *parent = nullptr);
    ~HomeFirstBtn() override;

    // The battery image's level (10, 40, 70, 90 or 100) for a battery value in percent.
    static int powerLevel(double power);

    void refreshUI();

    QLabel *logoImageView() const { return m_logoImageView; }
    QLabel *statusImageView() const { return m_statusImageView; }
    QLabel *powerImageView() const { return m_powerImageView; }
    QString statusImageName() const { return m_statusImageName; }
    QString powerImageName() const { return m_powerImageName; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void createSubView();
    void loadLogo();
    void placeImages();

    Neighbours m_neighbours;
    QLabel *m_logoImageView;
    QLabel *m_statusImageView;
    QLabel *m_powerImageView;
    QString m_statusImageName;
    QString m_powerImageName;
};
