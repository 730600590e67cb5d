/*
 * Defines the objects and values shared across the main program. Those at namespace scope are
 * built in the order they stand here, before main; the function-local ones are built on their
 * first call. In the code type table the ids 23 to 25, 33 and 34 have no entry.
 */
#include "frame/ProgramGlobals.h"
#include "frame/ProgramVersion.h"

#include "paramrows/ByteLengthValidator.h"
#include "projects/ProjectValidators.h"

#include <lxviewercore/IDeviceManager.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QTranslator>

const QString programVersion = QStringLiteral(VYKLXVIEWER_PROGRAM_VERSION);

LxViewer::IDeviceManager* const deviceManager = LxViewer::Singleton<LxViewer::IDeviceManager>::getInstance();

// The number is each validator's length limit. They have no parent, so no widget that uses them
// deletes them with itself.
CommunicationValidator* const communicationValidator = new CommunicationValidator(16, nullptr);
HexValidator* const hexValidator = new HexValidator(32, nullptr);
ProjectNameValidator* const projectNameValidator = new ProjectNameValidator(48, nullptr);
ByteLengthValidator* const groupNameValidator = new ByteLengthValidator(48, nullptr);
ProjectNameValidator* const deviceNameValidator = new ProjectNameValidator(16, nullptr);

// The names are shown as they stand: "GS1-DataBar" and "GS1 DataBar" are both the readers' own spellings.
const QMap<int, QString> CodeTypeNameMap = {
    {0, QStringLiteral("Code 39")},
    {1, QStringLiteral("Code 128")},
    {2, QStringLiteral("EAN8")},
    {3, QStringLiteral("EAN13")},
    {4, QStringLiteral("UPCA")},
    {5, QStringLiteral("UPCE")},
    {6, QStringLiteral("Code 93")},
    {7, QStringLiteral("ITF")},
    {8, QStringLiteral("GS1-128")},
    {9, QStringLiteral("GS1-DataBar")},
    {10, QStringLiteral("GS1-DataBar Expanded")},
    {11, QStringLiteral("GS1 DataBar Stacked")},
    {12, QStringLiteral("GS1 DataBar Expanded Stacked")},
    {13, QStringLiteral("GS1-DataBar Limited")},
    {14, QStringLiteral("GS1 DataBar Truncated")},
    {15, QStringLiteral("GS1-DataBar Omnidirectional")},
    {16, QStringLiteral("Pharmacode")},
    {17, QStringLiteral("MSI")},
    {18, QStringLiteral("Plessey")},
    {19, QStringLiteral("CodaBar")},
    {20, QStringLiteral("Industrial 2of5")},
    {21, QStringLiteral("Standard 2of5")},
    {22, QStringLiteral("Matrix 2of5")},
    {26, QStringLiteral("DataMatrix")},
    {27, QStringLiteral("QR Code")},
    {28, QStringLiteral("PDF417")},
    {29, QStringLiteral("MicroQR")},
    {30, QStringLiteral("AZTEC")},
    {31, QStringLiteral("VeriCode")},
    {32, QStringLiteral("MicroPDF417")},
    {35, QStringLiteral("OCR")},
};

QTranslator* appTranslator = nullptr;

int deviceCloseMode = 0;

QString programFolder()
{
    // applicationDirPath() needs the application object, and callers during static initialisation
    // run before it exists.
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    // Resolves the link to the real program file, then drops the last path part: "/opt/app/viewer"
    // gives "/opt/app".
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(QLatin1Char('/'), 0, -2);
}

QString& lastProjectFolder()
{
    // Initialised on the first call only. The reference lets a dialog store its choice, which
    // later calls then return; it is not kept beyond the process.
    static QString folder = programFolder();
    return folder;
}

const QImage& defaultCacheImage()
{
    // Decoded once; later calls return the same image.
    static const QImage image(QStringLiteral(":/resources/icons/defaultImage/normal.png"));
    return image;
}
