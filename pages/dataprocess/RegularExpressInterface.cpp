/*
 * Wraps the expression editor in a dialog and routes the two ways of closing: the editor's own
 * signal goes straight to the base's close slot, the title bar's button through mainCloseSlot.
 */
#include "RegularExpressInterface.h"

#include "BlockControls.h"
#include "RegularExpressWidget.h"

RegularExpressInterface::RegularExpressInterface(QWidget* parent)
    : DeferredCloseDialog(parent), m_content(new RegularExpressWidget(this))
{
    setContentsWidget(m_content);
    setGeometry(m_content->geometry());
    setTitle(tr("Regular Express"));
    connect(m_content, &RegularExpressWidget::subCloseSignal, this, &DeferredCloseDialog::subCloseSlot);
    connect(this, &LxViewer::LxBaseWidget::closeButtonClicked, this, &RegularExpressInterface::mainCloseSlot);
    setButtonTypes(CloseButton);
}

RegularExpressInterface::~RegularExpressInterface()
{
    // Deleting a child takes it off its parent's list, so Qt does not free it a second time.
    delete m_content;
}

void RegularExpressInterface::setIDevice(Device* device)
{
    m_content->setIDevice(device);
    BlockControls::setShown(m_content, true);
}

void RegularExpressInterface::refreshWidget()
{
    m_content->loadParam();
    // A close by the title bar hid the editor, so it has to be shown again here.
    BlockControls::setShown(m_content, true);
}

void RegularExpressInterface::languageChangeSlot()
{
    setTitle(tr("Regular Express"));
    m_content->languageChangeSlot();
}

void RegularExpressInterface::mainCloseSlot()
{
    holdClose();
    m_content->hide();
    // This also kills a checker process still running and unlocks the editor for the next opening.
    m_content->clearText();
    m_content->update();
}
