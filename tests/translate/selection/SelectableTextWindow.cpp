// Another program on the test's X server that shows a line of text the pointer can select;
// a selection made with the mouse becomes the PRIMARY selection, which this program owns.
// Arguments: x y text. Prints "shown LEFT RIGHT MIDDLE" once on the screen (the text's left
// and right ends and its middle height, in screen pixels) and ends when its standard input
// closes.
#include <QApplication>
#include <QLineEdit>
#include <QSocketNotifier>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <unistd.h>

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    if (argc != 4)
        return 2;
    QLineEdit line(QString::fromLocal8Bit(argv[3]));
    line.setWindowFlag(Qt::FramelessWindowHint);
    line.setFrame(false);
    line.setReadOnly(true);
    line.setGeometry(QString::fromLocal8Bit(argv[1]).toInt(), QString::fromLocal8Bit(argv[2]).toInt(), 300, 40);
    line.show();

    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!line.windowHandle() || !line.windowHandle()->isExposed())
            return;
        poll.stop();
        line.setCursorPosition(0);
        const QRect start = line.inputMethodQuery(Qt::ImCursorRectangle).toRect();
        line.end(false);
        const QRect end = line.inputMethodQuery(Qt::ImCursorRectangle).toRect();
        const QPoint left = line.mapToGlobal(start.center());
        const QPoint right = line.mapToGlobal(end.center());
        std::printf("shown %d %d %d\n", left.x(), right.x(), left.y());
        std::fflush(stdout);
    });
    poll.start(20);

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[64];
        if (read(STDIN_FILENO, buffer, sizeof buffer) <= 0)
            application.quit();
    });
    return application.exec();
}
