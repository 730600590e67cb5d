// The project page of a reader with three projects (the second in use, one switching by a hexadecimal command, one
// row checked), the copy dialog showing a name conflict and the transfer dialog under way.
#include "projects/CopyProjectWidget.h"
#include "projects/ProjectManagerWidget.h"
#include "projects/ProjectOperationWidget.h"
#include "projects/ProjectRowWidgets.h"

#include "qel/Screenshot.h"

#include <LxCommonGUI/LxCheckBox.h>
#include <lxviewercore/IDeviceManager.h>
#include <qeltest/InMemoryReader.h>

#include <QProgressBar>

namespace {

LxViewer::IDeviceManager* devices()
{
    return LxViewer::Singleton<LxViewer::IDeviceManager>::getInstance();
}

struct ShownProject {
    const char* name;
    qint64 time;
    bool enable;
    const char* format;
    const char* command;
    const char* feedback;
    const char* terminal;
};
const ShownProject kProjects[] = {
    {"Line 1 - cartons", 1767256200, false, "Strings", "", "", "DI1"},
    {"Line 2 - labels", 1767342600, true, "Strings", "LABEL", "OK", "DI2"},
    {"Pharma vials", 1767429000, true, "HEX", "0A1B", "FF00", ""},
};

// Plays the reader's part of selecting a project: copies the table row with this one-based index
// into the reader's features. The index is clamped, so 0 shows the first project and 9 the third,
// and the array is never overrun.
void showProject(qeltest::InMemoryReader& reader, int index)
{
    const ShownProject& p = kProjects[qBound(1, index, 3) - 1];
    reader.setValue("PMName", p.name);
    reader.setValue("PMUpdateTime", p.time);
    reader.setValue("PMCommandEnable", p.enable);
    reader.setValue("PMCommandFormat", p.format);
    reader.setValue("PMCommand", p.command);
    reader.setValue("PMCommandFeedBack", p.feedback);
    reader.setValue("PMDIInfo", p.terminal);
}

} // namespace

// Draws three pictures over one in-memory reader. If the reader is not found or does not open, it
// returns without a picture.
void qel::renderScreenshots()
{
    qeltest::InMemoryDeviceManager readers;
    qeltest::InMemoryReader& reader = readers.addReader(QStringLiteral("VYKSIM000001"), QStringLiteral("192.168.1.20"));
    Device* device = readers.discover().value(0);
    if (!device || devices()->open(device) != 0)
        return;
    reader.setValue("PMQuantity", 3);
    reader.setValue("PMCurrentIndex", 2);
    reader.onWrite("PMEditIndex", [](qeltest::InMemoryReader& r, const QVariant& v) { showProject(r, v.toInt()); });

    {
        ProjectManagerWidget page;
        page.setIDevice(device);
        page.resize(1900, 420);
        page.show();
        // Row index 2 is the third project. The row widgets must exist by now, so this comes after
        // setIDevice().
        page.rowWidgets().value(2)->select->getWidget()->setChecked(true);
        qel::saveScreenshot(page, QStringLiteral("ProjectManagerWidget"));
    }
    {
        CopyProjectWidget dialog(QStringLiteral("Copy Project"), nullptr);
        // The third name in the list equals the name entered next, which produces the conflict.
        dialog.setProjectNames({kProjects[0].name, kProjects[1].name, QStringLiteral("Line 2 - labels_Copy")});
        dialog.setProjectName(QStringLiteral("Line 2 - labels_Copy"));
        dialog.resize(320, 200);
        qel::saveScreenshot(dialog, QStringLiteral("CopyProjectWidget"));
    }
    {
        ProjectOperationWidget dialog(device, QStringLiteral("Export Project"), nullptr);
        // No transfer is started here; the bar is set by hand to stand at 40.
        dialog.progressBar()->setValue(40);
        dialog.resize(300, 100);
        qel::saveScreenshot(dialog, QStringLiteral("ProjectOperationWidget"));
    }
    // The blocks above have destroyed the widgets that use the device before it is closed.
    devices()->close(device);
}
