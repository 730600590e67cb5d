/*
 * Maps language numbers to translation files and swaps the application's translator. A switch runs
 * from number to file name to loaded translator, and only then replaces appTranslator, whose
 * number is remembered for shownLanguage.
 */
#include "frame/LanguageFiles.h"

#include "frame/ProgramGlobals.h"

#include <lxviewercore/IConfigurationManager.h>

#include <QCoreApplication>
#include <QTranslator>

namespace {
QString& translationFolderOverride()
{
    static QString folder;
    return folder;
}

int& shownLanguageNumber()
{
    static int language = 0;
    return language;
}
} // namespace

QString translationFolder()
{
    const QString& folder = translationFolderOverride();
    return folder.isEmpty() ? programFolder() + QStringLiteral("/translations") : folder;
}

void setTranslationFolder(const QString& folder)
{
    translationFolderOverride() = folder;
}

QString translationFile(int language)
{
    static const char* const names[] = {"VykLxViewer_en.qm", "VykLxViewer_zh_CN.qm", "VykLxViewer_zh_Hans.qm"};
    // Guards the array index below; an empty name makes loadTranslator return null.
    if (language < 0 || language > 2)
        return QString();
    return translationFolder() + QLatin1Char('/') + QLatin1String(names[language]);
}

int storedLanguage()
{
    return LxViewer::Singleton<LxViewer::IConfigurationManager>::getInstance()
        ->getConfigurationValue(QStringLiteral("Language"))
        .toInt();
}

QTranslator* loadTranslator(int language)
{
    const QString file = translationFile(language);
    if (file.isEmpty())
        return nullptr;
    auto* translator = new QTranslator;
    if (!translator->load(file)) {
        delete translator;
        return nullptr;
    }
    return translator;
}

bool installTranslation(int language)
{
    QTranslator* translator = loadTranslator(language);
    if (!translator)
        return false;
    // Reached only with a loaded replacement, so a failed load leaves the current texts alone. The
    // old translator is removed from the application before it is deleted.
    if (appTranslator) {
        QCoreApplication::removeTranslator(appTranslator);
        delete appTranslator;
    }
    appTranslator = translator;
    QCoreApplication::installTranslator(appTranslator);
    // Recorded only after success, so it can differ from the stored setting.
    shownLanguageNumber() = language;
    return true;
}

int shownLanguage()
{
    return appTranslator ? shownLanguageNumber() : 0;
}
