// vyklxviewer_snapshot [--serial S] [--frames N] [--timeout S] [--smoke] [--pictures FOLDER] --out FILE.png
// Exit code 0 when the pictures were written (and, with --smoke, every check held). With --pictures, --out may be
// left out.
#include "frame/ProgramEntry.h"
#include "snapshot/SnapshotDriver.h"

#include <QApplication>
#include <QCommandLineParser>

#include <cstdio>

// Returns 0 when the event loop ended with 0 and the driver recorded no problem, 1 after a
// failure, and 2 when the session could not begin. The parser itself ends the program for --help
// and for unknown options.
int main(int argc, char** argv)
{
    prepareApplication();
    QApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption serial(QStringLiteral("serial"), QStringLiteral("Serial number of the reader."),
                                    QStringLiteral("S"));
    const QCommandLineOption frames(QStringLiteral("frames"), QStringLiteral("Frames with codes to wait for."),
                                    QStringLiteral("N"), QStringLiteral("10"));
    const QCommandLineOption timeout(QStringLiteral("timeout"), QStringLiteral("Seconds each stage may take."),
                                     QStringLiteral("S"), QStringLiteral("90"));
    const QCommandLineOption smoke(QStringLiteral("smoke"), QStringLiteral("Check what a user would see."));
    const QCommandLineOption out(QStringLiteral("out"), QStringLiteral("The PNG file to write."),
                                 QStringLiteral("FILE"));
    const QCommandLineOption pictures(
        QStringLiteral("pictures"),
        QStringLiteral("Also write the main window at 1200x600 and 1920x1080 in each language into FOLDER."),
        QStringLiteral("FOLDER"));
    parser.addOptions({serial, frames, timeout, smoke, out, pictures});
    parser.addHelpOption();
    parser.process(app);
    // Checked before the window is set up, so a call without any target leaves early.
    if (!parser.isSet(out) && !parser.isSet(pictures)) {
        std::fprintf(stderr, "vyklxviewer_snapshot: --out FILE.png or --pictures FOLDER is required\n");
        return 2;
    }

    // Declared before the driver and so destroyed after it; the driver keeps a plain pointer to
    // the main window.
    ProgramStart start;
    if (!start.setup().mainWidget()) {
        std::fprintf(stderr, "vyklxviewer_snapshot: a program password is set; the login window is up\n");
        return 2;
    }
    SnapshotDriver::Options options;
    options.serial = parser.value(serial);
    options.output = parser.value(out);
    // toInt() gives 0 for text that is not a number, so "abc" and "-5" both become 1, not the
    // default 10.
    options.frames = qMax(1, parser.value(frames).toInt());
    options.timeoutSeconds = qMax(1, parser.value(timeout).toInt());
    options.smoke = parser.isSet(smoke);
    options.picturesFolder = parser.value(pictures);
    SnapshotDriver driver(start.setup().mainWidget(), options);
    const int code = app.exec();
    // Both parts are needed: problems that did not stop the walk leave the loop's own code at 0.
    return code == 0 && driver.failures().isEmpty() ? 0 : 1;
}
