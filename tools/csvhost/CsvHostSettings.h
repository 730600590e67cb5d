#pragma once

#include <QString>
#include <QStringList>

namespace csvhost {

// CsvConfig.ini: the auto start with its address, and the folder the readers' files are confined to.
struct CsvHostSettings {
    QString autoStart; // "Auto": "true" or "false"
    QString ip;        // "IP": the address chosen when the auto start was ticked
    QString csvRoot;   // "CsvRoot": readers' folders must lie below it
};

// $XDG_CONFIG_HOME/CsvHostTool, in place of the program's folder.
QString configFolder();
QString csvConfigPath();
QString languageIniPath();

// The translation catalogues of the languages 0, 1 and 2.
QStringList catalogues();

// What a missing file is written with: no auto start, no address, the tool's own folder as the root.
CsvHostSettings defaultCsvHostSettings();

// False when the file does not exist; a missing key reads as the empty text.
bool readCsvConfig(const QString& path, CsvHostSettings& settings);
bool writeCsvConfig(const QString& path, const CsvHostSettings& settings);

// The tool's own folder for the readers' files, $HOME/CsvResults: the root when none is set, made on first use.
// Never the home folder itself, where a reader could reach the user's documents and settings.
QString defaultCsvRoot();

// The root in force: the stored one when it is an absolute path, else the default root.
QString effectiveCsvRoot(const QString& stored);

// Where rows go whose reader named no folder or one that was refused: the default root.
QString fallbackCsvFolder();

} // namespace csvhost
