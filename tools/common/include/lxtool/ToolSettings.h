#pragma once

#include <QString>
#include <QStringList>

class QTranslator;

namespace lxtool {

// The suite's application font for the side tools: Arial (or what the system offers for it) at 13 pixels.
void applyToolFont();

// The folder of a tool's settings files, $XDG_CONFIG_HOME/<program>/ (made when missing), in place of the
// program's own folder.
QString toolConfigFolder(const QString& program);

// The small language file of a tool ("DeviceDisplay=<index>", no section, no line end).
class LanguageIni {
public:
    explicit LanguageIni(QString path) : m_path(std::move(path)) {}

    // The stored index (a text that is no number counts as 0); when the file is missing it is made with
    // "DeviceDisplay=0" and 0 is returned.
    int readOrCreate() const;
    bool write(int index) const;
    const QString& path() const { return m_path; }

private:
    QString m_path;
};

// Replaces the application's catalogue: removes and deletes `current`, makes a new translator, loads the
// catalogue of `index` from `catalogues` and installs it only when loading worked. An index outside the list
// loads nothing. The new translator is returned (owned by the caller) even when nothing was installed.
QTranslator* switchCatalogue(QTranslator* current, int index, const QStringList& catalogues);

} // namespace lxtool
