/*
 * Wraps the code table in a titled window and passes its token signal on unchanged.
 */
#include "AsciiTableInterface.h"

#include "AsciiTableWidget.h"

AsciiTableInterface::AsciiTableInterface(QWidget* parent)
    : LxViewer::LxBaseWidget(parent), m_content(new AsciiTableWidget(this))
{
    setContentsWidget(m_content);
    setGeometry(m_content->geometry());
    setTitle(tr("ASCII table"));
    setButtonTypes(CloseButton);
    connect(m_content, &AsciiTableWidget::sendCharSignal, this, &AsciiTableInterface::sendCharSignal);
}

AsciiTableInterface::~AsciiTableInterface()
{
    // Deleting the child detaches it from its parent, so Qt's child cleanup does not delete it
    // twice.
    delete m_content;
}

void AsciiTableInterface::languageChangeSlot()
{
    setTitle(tr("ASCII table"));
    m_content->languageChangeSlot();
}
