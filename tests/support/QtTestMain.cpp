// Entry of the Qt widget tests (qel_add_test(... NO_MAIN LIBS QelQtTestMain)): widgets need an application object
// for the whole run.
#include <qeltest/Sanitizer.h>

#include <QApplication>
#include <QEventLoop>
#include <QFont>
#include <QFontInfo>
#include <QTimer>
#include <cstdio>
#include <gtest/gtest.h>

namespace {

// Qt's own fades (a line edit's clear button fading in with the first character) are animations without a parent
// that delete themselves once they stop. A run whose last test ends during one would leave it with Qt's animation
// timer, which LeakSanitizer reports; the fade is 160 ms, so the loop runs a little longer and then deletes what
// was handed to deleteLater.
void letQtFadesEnd()
{
    QEventLoop loop;
    QTimer::singleShot(250, &loop, &QEventLoop::quit);
    loop.exec();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Widths and elisions the tests measure are those of the desktop face the windows are laid out in; fontconfig
    // hands out whatever is installed otherwise (a monospace face on a bare system), so the face is asked for by
    // name and its absence stops the run with the reason.
    QFont face = QApplication::font();
    face.setFamily(QStringLiteral("DejaVu Sans"));
    if (QFontInfo(face).family() != face.family()) {
        std::fprintf(stderr, "The widget tests measure text in DejaVu Sans (Debian's fonts-dejavu-core), found %s\n",
                     qPrintable(QFontInfo(face).family()));
        return 1;
    }
    QApplication::setFont(face);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    if (qeltest::kSanitizer == qeltest::Sanitizer::Address)
        letQtFadesEnd();
    return result;
}
