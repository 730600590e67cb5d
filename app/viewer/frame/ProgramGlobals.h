#pragma once

#include <QImage>
#include <QMap>
#include <QString>

class QTranslator;
class ByteLengthValidator;
class CommunicationValidator;
class HexValidator;
class ProjectNameValidator;

namespace LxViewer {
class IDeviceManager;
}

// Program-wide objects of the main program. Those below are made during static initialisation and live until the
// process ends; the validators are shared by every editor that uses them.

// The program's version text, part of the crash-report names.
extern const QString programVersion;
// The core's device manager, fetched before the application object exists.
extern LxViewer::IDeviceManager* const deviceManager;

extern CommunicationValidator* const communicationValidator; // 16 bytes, letters and digits
extern HexValidator* const hexValidator;                     // 32 bytes, hexadecimal digits
extern ProjectNameValidator* const projectNameValidator;     // 48 bytes, no \ / : * ? " < > |
extern ByteLengthValidator* const groupNameValidator;        // 48 bytes
extern ProjectNameValidator* const deviceNameValidator;      // 16 bytes, as a project name

// Code type of a decode result -> symbology name; an id not in the table gives an empty name.
extern const QMap<int, QString> CodeTypeNameMap;

// The application's translator (replaced by language switching, deleted by the main window); null before the
// entry makes it.
extern QTranslator* appTranslator;

// How the device manager panel disconnects a reader: 0 asks when its parameters are unsaved, 1 without asking
// or saving, 2 saves the project on the reader ("PMSave") first. Set by the main window when the program closes.
extern int deviceCloseMode;

// The folder of the program file, without a trailing slash (the application directory once the application
// object exists; the folder of /proc/self/exe before that).
QString programFolder();

// Start folder of the project import and export dialogs, which store the folder last chosen there; the program
// folder until then.
QString& lastProjectFolder();

// Picture of the device page's cached-image button before any frame. Loaded on first use, so that the program's
// resources are registered by then whatever the order of static initialisation.
const QImage& defaultCacheImage();
