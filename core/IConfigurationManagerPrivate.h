#pragma once

#include <QMap>
#include <QMetaObject>
#include <QString>
#include <QVariant>

#include <mutex>

// The configuration manager's settings and their file. The file is Configuration.ini in the program's folder when
// that folder can be written, else in the user's configuration folder ($XDG_CONFIG_HOME/<program>/). It is read
// when the object is made and written whole when the application quits and when the object goes.
class IConfigurationManagerPrivate {
public:
    IConfigurationManagerPrivate();
    // Works on the given file (tests).
    explicit IConfigurationManagerPrivate(const QString& filePath);
    ~IConfigurationManagerPrivate();

    QList<QString> list();
    QVariant value(const QString& name);
    void setValue(const QString& name, const QVariant& value, bool notify);
    // Writes the whole map into the group "User"; false (logged) when the file could not be written.
    bool save();

    QString filePath() const { return m_filePath; }

    // Where the file lives for a program in `programFolder` named `programName`, with the user's configuration
    // home `configHome`.
    static QString configurationFilePath(const QString& programFolder, const QString& programName,
                                         const QString& configHome);

private:
    void load();

    const QString m_filePath;
    std::mutex m_mutex;
    QMap<QString, QVariant> m_values;
    bool m_savedSinceChange = false;
    QMetaObject::Connection m_quitConnection;
};
