// Arguments: the report file, the program's language number. Shows the crash message naming the report.
#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QMessageBox>
#include <QTranslator>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    // value() returns an empty string for a missing argument, so the program also runs without
    // any.
    const QString report = arguments.value(1);
    static const char* const languageFiles[] = {"VykLxViewer_en.qm", "VykLxViewer_zh_CN.qm", "VykLxViewer_zh_Hans.qm"};
    bool numeric = false;
    // Text that is not a number converts to 0, which is also a valid language, so the flag tells
    // the two apart.
    const int language = arguments.value(2).toInt(&numeric);
    QTranslator translator;
    // The range test comes before the array is indexed. If the file does not load, the messages
    // stay in their source language.
    if (numeric && language >= 0 && language <= 2 &&
        translator.load(QCoreApplication::applicationDirPath() + QStringLiteral("/translations/") +
                        QLatin1String(languageFiles[language])))
        QCoreApplication::installTranslator(&translator);

    QMessageBox box;
    box.setWindowIcon(QIcon(QStringLiteral(":/resources/icons/title/title.png")));
    box.setWindowTitle(QObject::tr("Vyk Lx Viewer"));
    box.setIcon(QMessageBox::Critical);
    QString text =
        QObject::tr("Runtime error, please submit *.txt file in directory \"ErrorLog\" to developers, thank you!");
    // Without a report path the general message stands alone.
    if (!report.isEmpty())
        text += QStringLiteral("\n\n") + QDir::toNativeSeparators(report);
    box.setText(text);
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
    return 0;
}
