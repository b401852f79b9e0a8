// A second client of the X server that grabs one area of the screen again
// and again, while the program under test may be busy and unable to look:
// what a person in front of the screen would see. Started with
//   screen_watch X Y WIDTH HEIGHT BACKGROUND(#rrggbb) [FOLDER]
// it prints "ready", then for every grab one line
//   grab <start ms> <end ms> <background share> <white share>
// (times on the monotonic clock every process shares), saves each grab that
// differs from the one before as FOLDER/grab-<n>.png, and ends when a line
// arrives on its input or after a minute.

#include <QColor>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

qint64 nowMs()
{
    QElapsedTimer t;
    t.start();
    return t.msecsSinceReference();
}

bool inputWaiting()
{
    pollfd fd{STDIN_FILENO, POLLIN, 0};
    return poll(&fd, 1, 0) > 0;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication app(argc, argv);
    if (argc < 6)
        return 2;
    const QRect area(std::atoi(argv[1]), std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]));
    const QRgb background = QColor(QString::fromLatin1(argv[5])).rgb();
    const QString folder = argc > 6 ? QString::fromLocal8Bit(argv[6]) : QString();
    if (!folder.isEmpty())
        QDir().mkpath(folder);
    // The monitor that holds the area; grabs are placed from its corner.
    QScreen* screen = QGuiApplication::screenAt(area.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen || area.isEmpty())
        return 2;
    const QPoint corner = screen->geometry().topLeft();
    std::printf("ready\n");
    std::fflush(stdout);
    QImage last;
    int saved = 0;
    QElapsedTimer running;
    running.start();
    while (!inputWaiting() && running.elapsed() < 60000) {
        const qint64 start = nowMs();
        const QImage grab = screen->grabWindow(0, area.x() - corner.x(), area.y() - corner.y(), area.width(),
                                                   area.height())
                                .toImage()
                                .convertToFormat(QImage::Format_RGB32);
        const qint64 end = nowMs();
        int64_t bg = 0;
        int64_t white = 0;
        for (int y = 0; y < grab.height(); ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(grab.constScanLine(y));
            for (int x = 0; x < grab.width(); ++x) {
                const QRgb c = row[x];
                bg += std::abs(qRed(c) - qRed(background)) <= 3 && std::abs(qGreen(c) - qGreen(background)) <= 3
                              && std::abs(qBlue(c) - qBlue(background)) <= 3
                          ? 1
                          : 0;
                white += qRed(c) > 235 && qGreen(c) > 235 && qBlue(c) > 235 ? 1 : 0;
            }
        }
        const double n = double(grab.width()) * grab.height();
        std::printf("grab %lld %lld %.4f %.4f\n", static_cast<long long>(start), static_cast<long long>(end),
                    n > 0 ? bg / n : 0.0, n > 0 ? white / n : 0.0);
        std::fflush(stdout);
        if (!folder.isEmpty() && grab != last && saved < 50)
            grab.save(folder + QStringLiteral("/grab-%1.png").arg(saved++, 2, 10, QLatin1Char('0')));
        last = grab;
    }
    return 0;
}
