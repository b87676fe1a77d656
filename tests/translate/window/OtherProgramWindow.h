#pragma once

#include <QProcess>
#include <QRect>
#include <QStringList>

namespace testsupport
{

// A window of another program on the test's X server (X11PlainWindow), in the server's
// own pixels; the program ends when this goes. Its test defines DESKLOOM_X11_PLAIN_WINDOW.
class OtherProgramWindow
{
public:
    // Plain, or every pixel a colour of its own place.
    enum class Fill { Plain, Pattern };

    OtherProgramWindow() = default;
    OtherProgramWindow(const OtherProgramWindow &) = delete;
    OtherProgramWindow &operator=(const OtherProgramWindow &) = delete;
    ~OtherProgramWindow() { close(); }

    // Whether the window came on the screen.
    bool show(const QRect &pixels, Fill fill = Fill::Plain)
    {
        QStringList arguments { QString::number(pixels.x()), QString::number(pixels.y()),
            QString::number(pixels.width()), QString::number(pixels.height()) };
        if (fill == Fill::Pattern)
            arguments << QStringLiteral("pattern");
        m_process.start(QStringLiteral(DESKLOOM_X11_PLAIN_WINDOW), arguments);
        return m_process.waitForReadyRead(5000) && m_process.readLine().trimmed() == "shown";
    }

    // The program ends when its standard input closes.
    void close()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.closeWriteChannel();
        m_process.waitForFinished(3000);
    }

private:
    QProcess m_process;
};

} // namespace testsupport
