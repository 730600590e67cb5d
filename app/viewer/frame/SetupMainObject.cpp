/*
 * Makes the main window at the first showMainWidget call and ignores later ones; the window is
 * built without a parent, so the destructor here has to delete it.
 */
#include "frame/SetupMainObject.h"

#include "frame/VykLxViewer.h"

SetupMainObject::SetupMainObject(QObject* parent) : QObject(parent) {}

SetupMainObject::~SetupMainObject()
{
    delete m_mainWidget;
}

void SetupMainObject::showMainWidget()
{
    if (m_mainWidget)
        return;
    const QPixmap icon(QStringLiteral(":/resources/icons/title/title.png"));
    m_mainWidget = new VykLxViewer(icon, QStringLiteral("VykLxViewer"), nullptr);
    m_mainWidget->resize(1200, 600);
    m_mainWidget->setMinimumSize(1200, 600);
    m_mainWidget->setFocusPolicy(Qt::StrongFocus);
    m_mainWidget->show();
    m_mainWidget->raise();
}
