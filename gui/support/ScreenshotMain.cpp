// Entry of every *_screenshots program: one argument, the output folder; the program's renderScreenshots()
// saves one PNG per window class into it.
#include "qel/Screenshot.h"

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QWidget>
#include <cstdio>

namespace {
QString g_outputDir;
bool g_failed = false;
} // namespace

bool qel::saveScreenshot(QWidget& widget, const QString& name)
{
    widget.show();
    QApplication::processEvents();
    const QString file = QDir(g_outputDir).filePath(name + ".png");
    const bool ok = widget.grab().save(file, "PNG");
    if (!ok) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
        g_failed = true;
    }
    return ok;
}

void qel::reportScreenshotFailure(const QString& why)
{
    std::fprintf(stderr, "%s\n", qPrintable(why));
    g_failed = true;
}

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The programs of the suite run with a 13-pixel application font; pictures are judged in the same.
    QFont font = QApplication::font();
    font.setPixelSize(13);
    QApplication::setFont(font);
    g_outputDir = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(g_outputDir)) {
        std::fprintf(stderr, "cannot create %s\n", argv[1]);
        return 1;
    }
    qel::renderScreenshots();
    return g_failed ? 1 : 0;
}
