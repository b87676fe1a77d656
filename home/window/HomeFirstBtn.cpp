/*
 * A button with a logo at its left edge and connection and battery pictures at its right. The
 * constructor creates the labels, starts decoding the logo and shows the current state; after that
 * each RefreshPowerNotification updates the connection and battery pictures from the session's
 * mouse, and a resize only moves the labels. The logo is read once, at construction.
 */
#include "home/window/HomeFirstBtn.h"

#include "base/session/RVUserInfoData.h"
#include "base/util/NotificationCenter.h"
#include "device/config/DeviceConfigManger.h"
#include "home/window/HomeImages.h"

#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QThreadPool>

namespace
{

const QSize LogoSize(25, 25);
const QSize StatusSize(16, 20);
const QSize PowerSize(11, 20);

QLabel *imageView(QWidget *parent, QSize size)
{
    auto *view = new QLabel(parent);
    view->setFixedSize(size);
    view->setScaledContents(true);
    // Lets clicks on a picture reach the button beneath it.
    view->setAttribute(Qt::WA_TransparentForMouseEvents);
    return view;
}

} // namespace

HomeFirstBtn::HomeFirstBtn(const Neighbours &neighbours, QWidget *parent)
    : QPushButton(parent)
    , m_neighbours(neighbours)
    , m_logoImageView(imageView(this, LogoSize))
    , m_statusImageView(imageView(this, StatusSize))
    , m_powerImageView(imageView(this, PowerSize))
{
    createSubView();
    m_neighbours.notifications.addObserver(
        QStringLiteral("RefreshPowerNotification"), this, [this](const QVariant &) { refreshUI(); });
}

HomeFirstBtn::~HomeFirstBtn()
{
    // The callback captures this, so it has to go before the button does.
    m_neighbours.notifications.removeObservers(this);
}

// Picks the picture level for a charge: 95 gives 90 and 75 gives 70, but 25 and 69.9 both give 40,
// and anything under 20 gives 10.
int HomeFirstBtn::powerLevel(double power)
{
    if (power >= 100)
        return 100;
    if (power >= 90)
        return 90;
    if (power >= 70)
        return 70;
    if (power >= 20)
        return 40;
    return 10;
}

void HomeFirstBtn::createSubView()
{
    loadLogo();
    placeImages();
    refreshUI();
}

// Decoding a large picture would stall the interface, so it happens on a worker thread.
void HomeFirstBtn::loadLogo()
{
    const QString base64 = m_neighbours.config.getTabImageBase64Str();
    if (base64.isEmpty())
        return;
    // The label may be destroyed while the worker runs. The pointer then turns null, which is
    // checked on the interface thread, where widgets are deleted.
    QPointer<QLabel> logo(m_logoImageView);
    QThreadPool::globalInstance()->start([logo, base64] {
        const QImage image = QImage::fromData(QByteArray::fromBase64(base64.toLatin1()));
        if (image.isNull())
            return;
        // QImage may be used on a worker thread, but QPixmap and the label belong to the interface
        // thread, so the last step is queued there.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [logo, image] {
                if (logo)
                    logo->setPixmap(QPixmap::fromImage(image));
            },
            Qt::QueuedConnection);
    });
}

void HomeFirstBtn::refreshUI()
{
    // Read anew on each refresh, so a change of mouse or connection is picked up.
    const auto mouse = m_neighbours.session.mouseInfoItem();
    m_statusImageName = mouse->deviceConnectionMode == 2 ? QStringLiteral("ic_bluetooth") : QStringLiteral("ic_usb");
    m_powerImageName = QStringLiteral("power_%1").arg(powerLevel(mouse->power));
    m_statusImageView->setPixmap(HomeImages::named(m_statusImageName, StatusSize));
    m_powerImageView->setPixmap(HomeImages::named(m_powerImageName, PowerSize));
}

void HomeFirstBtn::resizeEvent(QResizeEvent *event)
{
    QPushButton::resizeEvent(event);
    placeImages();
}

void HomeFirstBtn::placeImages()
{
    // For a button of 200 x 40 the middle is 20: the logo goes to 10,8, the battery to 179,10 and
    // the connection to 155,10.
    const int middle = height() / 2;
    m_logoImageView->move(10, middle - LogoSize.height() / 2);
    const int powerLeft = width() - 10 - PowerSize.width();
    m_powerImageView->move(powerLeft, middle - PowerSize.height() / 2);
    m_statusImageView->move(powerLeft - 8 - StatusSize.width(), middle - StatusSize.height() / 2);
}
