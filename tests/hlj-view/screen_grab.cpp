// screen_grab FILE.png: saves a picture of the whole screen of the display it runs on.

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include <cstdio>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: screen_grab FILE.png\n");
        return 2;
    }
    QScreen *screen = QGuiApplication::primaryScreen();
    const QImage picture = screen ? screen->grabWindow(0).toImage() : QImage();
    if (picture.isNull() || !picture.save(QString::fromLocal8Bit(argv[1]), "png")) {
        std::fprintf(stderr, "screen_grab: no picture of the screen\n");
        return 1;
    }
    return 0;
}
