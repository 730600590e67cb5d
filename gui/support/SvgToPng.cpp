// Build-time tool: renders one SVG picture into a picture of its own size (its width and height attributes), in the
// format the output's suffix names (PNG by default; BMP and JPEG, which keep no alpha, on white; ICO for forms that
// name a Windows icon file).
// Usage: qel_svg2png <in.svg> <out.png|out.bmp|out.jpg|out.ico>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <in.svg> <out.png>\n", argv[0]);
        return 2;
    }
    // No display is needed to draw into an image; the offscreen platform keeps the tool usable on build hosts.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QSvgRenderer renderer(QString::fromLocal8Bit(argv[1]));
    if (!renderer.isValid() || renderer.defaultSize().isEmpty()) {
        std::fprintf(stderr, "%s: not a valid SVG picture with a size\n", argv[1]);
        return 1;
    }
    const QString out = QString::fromLocal8Bit(argv[2]);
    QByteArray format = QFileInfo(out).suffix().toLower().toLatin1();
    if (format != "bmp" && format != "jpg" && format != "jpeg" && format != "ico")
        format = "png";
    QImage image(renderer.defaultSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(format == "png" || format == "ico" ? Qt::transparent : Qt::white);
    QPainter painter(&image);
    renderer.render(&painter);
    painter.end();
    if (!image.save(out, format.constData())) {
        std::fprintf(stderr, "%s: cannot write\n", argv[2]);
        return 1;
    }
    return 0;
}
