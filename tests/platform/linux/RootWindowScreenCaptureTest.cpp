#include "platform/linux/RootWindowScreenCapture.h"

#include <QList>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace
{

// Two windows side by side on the test's X server, red on the left and blue on the right,
// placed where asked: the server has no window manager, and these windows bypass one.
class RootWindowScreenCaptureTest : public ::testing::Test
{
protected:
    static constexpr QRect RedWindow { 100, 100, 200, 150 };
    static constexpr QRect BlueWindow { 300, 100, 200, 150 };

    void SetUp() override
    {
        for (const auto &[geometry, colour] : { std::pair { RedWindow, QColor(Qt::red) }, { BlueWindow, Qt::blue } }) {
            auto window = std::make_unique<QWidget>(nullptr, Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
            window->setAutoFillBackground(true);
            QPalette palette = window->palette();
            palette.setColor(QPalette::Window, colour);
            window->setPalette(palette);
            window->setGeometry(geometry);
            window->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
            windows.push_back(std::move(window));
        }
    }

    // Whether the server shows both windows' colours yet.
    bool painted()
    {
        return QTest::qWaitFor([this] {
            const QImage image = capture.grabRect(RedWindow.united(BlueWindow));
            return image.pixelColor(10, 10) == Qt::red && image.pixelColor(image.width() - 10, 10) == Qt::blue;
        });
    }

    platform::RootWindowScreenCapture capture;
    std::vector<std::unique_ptr<QWidget>> windows;
};

TEST_F(RootWindowScreenCaptureTest, GrabsTheRectangleAtItsPlaceOnTheDesktop)
{
    struct Case {
        const char *what;
        QRect rect;
        QColor left; // at the left edge of the image
        QColor right; // at the right edge
    };
    const QList<Case> cases = {
        { "inside the red window", QRect(120, 130, 60, 40), Qt::red, Qt::red },
        { "across both windows' border", QRect(250, 120, 100, 50), Qt::red, Qt::blue },
        { "inside the blue window", QRect(420, 200, 50, 30), Qt::blue, Qt::blue },
    };
    ASSERT_TRUE(painted());
    for (const Case &row : cases) {
        SCOPED_TRACE(row.what);
        const QImage image = capture.grabRect(row.rect);

        ASSERT_EQ(image.size(), row.rect.size());
        EXPECT_EQ(image.pixelColor(0, 0), row.left);
        EXPECT_EQ(image.pixelColor(0, image.height() - 1), row.left);
        EXPECT_EQ(image.pixelColor(image.width() - 1, image.height() - 1), row.right);
        EXPECT_EQ(image.pixelColor(row.rect.width() / 2 - 1, 0), row.left);
        EXPECT_EQ(image.pixelColor(row.rect.width() / 2, 0), row.right) << "the border is in the middle";
    }
}

TEST_F(RootWindowScreenCaptureTest, AnEmptyRectangleGivesANullImage)
{
    EXPECT_TRUE(capture.grabRect(QRect(120, 130, 0, 40)).isNull());
    EXPECT_TRUE(capture.grabRect(QRect()).isNull());
}

} // namespace
