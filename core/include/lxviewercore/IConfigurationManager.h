#pragma once

#include <lxviewercore/Singleton.h>

#include <qel/Export.h>

#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>

class IConfigurationManagerPrivate;

namespace LxViewer {

// The program-wide settings of the suite's GUI (group "User" of Configuration.ini): read when the manager is made,
// kept in memory, written back when the program quits and again when the process ends.
class QEL_EXPORT IConfigurationManager : public QObject,
                                         public SingletonEx<IConfigurationManager, IConfigurationManagerPrivate> {
    Q_OBJECT
public:
    IConfigurationManager();
    ~IConfigurationManager() override;

    // The setting names, in ascending order ("ImagePath", "ImagePathAuto" and "Language" always among them).
    QList<QString> getConfigurationList();
    // The value under the name; an invalid QVariant when there is none. Values read from the file are texts.
    QVariant getConfigurationValue(const QString& name);
    // Stores the value; with `notify` emits parameterUpdate afterwards, on the calling thread.
    void setConfigurationValue(const QString& name, const QVariant& value, bool notify);
    // The settings file; other settings files of the program lie beside it.
    QString getConfigurationFilePath();

signals:
    void parameterUpdate(QString name, QVariant value);
};

template <> QEL_EXPORT IConfigurationManager* Singleton<IConfigurationManager>::getInstance();

} // namespace LxViewer
