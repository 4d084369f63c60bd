// Saves a picture of the whole X display as PNG (used by scripts/run under Xvfb).
// "--check" only tells whether a display can be reached.
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <cstdio>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: vrn_screenshot <file.png> | --check\n");
        return 2;
    }
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return 1;
    if (QString::fromLocal8Bit(argv[1]) == QStringLiteral("--check"))
        return 0;
    const QPixmap shot = screen->grabWindow(0);
    if (shot.isNull() || !shot.save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "vrn_screenshot: cannot save %s\n", argv[1]);
        return 1;
    }
    return 0;
}
