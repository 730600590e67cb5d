/*
 * Helpers for the tools' common settings: the application font, a configuration folder for each
 * program, a stored language index and the installed translation.
 */
#include "lxtool/ToolSettings.h"

#include "lxtool/OrderedIni.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFont>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTranslator>

namespace lxtool {

void applyToolFont()
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(13);
    QApplication::setFont(font);
}

QString toolConfigFolder(const QString& program)
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/" + program;
    QDir().mkpath(folder);
    return folder;
}

int LanguageIni::readOrCreate() const
{
    OrderedIni::Entries entries;
    // A missing or non-numeric entry reads as 0, the same index that a newly created file gets.
    if (QFileInfo::exists(m_path) && OrderedIni::read(m_path, entries))
        return OrderedIni::value(entries, "DeviceDisplay").toInt();
    if (write(0))
        qDebug() << "File created successfully.";
    else
        qDebug() << "Failed to create file.";
    return 0;
}

bool LanguageIni::write(int index) const
{
    return OrderedIni::write(m_path, {{"DeviceDisplay", QString::number(index)}}, false);
}

QTranslator* switchCatalogue(QTranslator* current, int index, const QStringList& catalogues)
{
    // Takes over the old translator and deletes it, so the caller must go on with the returned
    // pointer.
    if (current) {
        QCoreApplication::removeTranslator(current);
        delete current;
    }
    auto* translator = new QTranslator;
    // With an index out of range or a failed load, the new translator is returned without being
    // installed, and texts stay untranslated by it. The result can still be passed in as current
    // next time.
    if (index >= 0 && index < catalogues.size() && translator->load(catalogues[index]))
        QCoreApplication::installTranslator(translator);
    return translator;
}

} // namespace lxtool
