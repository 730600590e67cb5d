#pragma once

#include <QString>

class QTranslator;

// The program's languages: 0 English, 1 simplified Chinese, 2 traditional Chinese (its file carries the name
// zh_Hans). Shared by the start-up, the language selector, the side programs and the setting "Language".

// The translation file of a language in the program's translations folder; empty for a number without one.
QString translationFile(int language);
// The folder of the translation files: "translations" below the program folder unless set (tests).
QString translationFolder();
void setTranslationFolder(const QString& folder);

// The stored "Language" setting as a number (absent or not a number: 0).
int storedLanguage();

// A new translator holding the language's file, or null when there is no file for the number or it does not
// load. The caller owns it.
QTranslator* loadTranslator(int language);

// Puts the language's translation in place of appTranslator. The new file is loaded first: when it does not load
// (or the number has none) the translator in use stays and false is returned.
bool installTranslation(int language);

// The language the program's texts are in: that of the last translation installed, 0 (the English of the code)
// before any. It is what the side programs are started in: the stored setting can name a language whose file is
// missing or none at all (5, -1), and the program then shows English while a side program given that number keeps
// a language of its own.
int shownLanguage();
