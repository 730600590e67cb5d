// TriggerProbe: sends a trigger text to a reader over a serial line, a TCP connection or a TCP server, and times every
// answer. No arguments, no settings file, no translation.
#include "MainWindow.h"

#include <qelplatform/DisplayPlatform.h>

#include <QApplication>
#include <QTextCodec>

int main(int argc, char** argv)
{
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));
    qelplatform::preferXcbUnderWayland();
    QApplication app(argc, argv);
    MainWindow window;
    window.show();
    return app.exec();
}
