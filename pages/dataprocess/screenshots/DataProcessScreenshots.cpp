// Pictures of the data-processing page and its dialogs (scripts/screenshots.sh), over an in-memory reader with the
// virtual reader's features and a few values a line engineer would set.
#include "qel/Screenshot.h"

#include "AsciiTableInterface.h"
#include "FormatEditInterface.h"
#include "FormatEditWidget.h"
#include "LxDataProcessWidget.h"
#include "RegularExpressInterface.h"

#include <LxCommonGUI/LxBlockWidget.h>
#include <LxDataProcessInterface/LxDataProcessInterface.h>
#include <lxviewercore/IDeviceManager.h>

#include <QApplication>
#include <QTabWidget>

#ifdef QEL_WITH_IN_MEMORY_READER
#include "qeltest/InMemoryReader.h"
#endif

namespace {

// Handling one batch of events can post the next, such as a relayout after a resize, so the queue
// is run through three times before a picture is taken.
void settle()
{
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

// Takes three pictures of one page, in an order that matters: the filter tab as it starts, the
// same tab with the string filter open, then the second tab. The page is a local, so it is gone
// before the dialogs are rendered. The device may be null.
void renderPage(Device* device)
{
    LxDataProcessInterface page;
    page.resize(460, 900);
    page.setIDevice(device);
    // The lookups go by object name: renaming "tabWidget" or "frame" in the page's form makes
    // findChild return null, and the next line dereferences the result.
    auto* tabs = page.findChild<QTabWidget*>(QStringLiteral("tabWidget"));
    tabs->setCurrentIndex(0);
    settle();
    qel::saveScreenshot(page, QStringLiteral("LxDataProcessInterface"));
    // The string filter's block opened too (it starts closed).
    page.findChild<LxViewer::LxBlockWidget*>(QStringLiteral("frame"))->setExpanded(true);
    // The opened block needs more height, so the page grows from 900 to 1200 for this picture and
    // shrinks back for the next tab.
    page.resize(460, 1200);
    settle();
    qel::saveScreenshot(page, QStringLiteral("LxDataProcessInterface_StringFilter"));
    page.resize(460, 900);
    tabs->setCurrentIndex(1);
    settle();
    qel::saveScreenshot(page, QStringLiteral("LxDataProcessInterface_DataEdit"));
}

// The page is built only to reach its dialogs and is not shown itself. It must outlive the
// pointers used below, which it hands out. Each dialog is hidden once its picture is saved.
void renderDialogs(Device* device)
{
    LxDataProcessWidget page;
    page.setIDevice(device);

    FormatEditInterface* formatEdit = page.formatEditInterface();
    formatEdit->setFormatContent(QStringLiteral("<TriggerSN>:<Code*String>,<Code*Type><0X0D>"));
    formatEdit->setFormatIndex(2);
    settle();
    qel::saveScreenshot(*formatEdit, QStringLiteral("FormatEditInterface"));
    formatEdit->hide();

    // The table belongs to the format dialog's editor, so it is reached through that dialog even
    // though the dialog is hidden by now.
    AsciiTableInterface* table = formatEdit->editor()->asciiTable();
    qel::saveScreenshot(*table, QStringLiteral("AsciiTableInterface"));
    table->hide();

    RegularExpressInterface* regex = page.regularExpressInterface();
    regex->refreshWidget();
    qel::saveScreenshot(*regex, QStringLiteral("RegularExpressInterface"));
    regex->hide();
}

} // namespace

// With the in-memory reader built in, the reader is opened and given its values before a page is
// bound to it, and closed only after both functions have destroyed their pages. Without it the
// same pictures are taken with a null device.
void qel::renderScreenshots()
{
#ifdef QEL_WITH_IN_MEMORY_READER
    qeltest::InMemoryDeviceManager readers;
    qeltest::InMemoryReader& reader = readers.addReader(QStringLiteral("VYKSIM000001"), QStringLiteral("192.168.1.20"));
    Device* device = readers.discover().first();
    LxViewer::Singleton<LxViewer::IDeviceManager>::getInstance()->open(device);
    reader.setValue(QStringLiteral("EditFormat_01_Content"), QStringLiteral("<Code*String><Carriage*Return>"));
    reader.setValue(QStringLiteral("EditFormat_02_Visible"), true);
    reader.setValue(QStringLiteral("EditFormat_02_Content"), QStringLiteral("<TriggerSN>:<Code*String>,<Code*Type>"));
    reader.setValue(QStringLiteral("EditInsert_02_StartContent"), QStringLiteral("ST"));
    reader.setValue(QStringLiteral("EditInsert_02_EndEnter"), true);
    // In the reader the doubled backslash is a single one: the expression takes two capitals and
    // six digits, for example AB123456.
    reader.setValue(QStringLiteral("FilterStringRegularExpressContent"), QStringLiteral("^[A-Z]{2}\\d{6}$"));
    reader.setValue(QStringLiteral("FilterThresholdEnable"), true);
    reader.setValue(QStringLiteral("FilterThresholdCount"), 3);
    reader.setValue(QStringLiteral("FilterStringOnlyNumber"), true);
    reader.setValue(QStringLiteral("FilterStringMaxiLenth"), 20);
    reader.setValue(QStringLiteral("FilterStringMiniLenth"), 4);
    reader.setValue(QStringLiteral("FilterStringStartWithContent"), QStringLiteral("LOT"));
    reader.setValue(QStringLiteral("FilterOrientationEnable"), true);
    reader.setValue(QStringLiteral("FilterOrientationAllowOffset"), 15);
    reader.setValue(QStringLiteral("EditOnebyoneSendEnable"), true);
    renderPage(device);
    renderDialogs(device);
    LxViewer::Singleton<LxViewer::IDeviceManager>::getInstance()->close(device);
#else
    renderPage(nullptr);
    renderDialogs(nullptr);
#endif
}
