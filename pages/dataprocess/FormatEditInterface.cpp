#include "FormatEditInterface.h"

#include "FormatEditWidget.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

FormatEditInterface::FormatEditInterface(QWidget* parent)
    : DeferredCloseDialog(parent), m_editor(new FormatEditWidget(this))
{
    setContentsWidget(m_editor);
    setGeometry(m_editor->geometry());
    setTitle(tr("Format Edit"));
    connect(m_editor, &FormatEditWidget::strFormatChangeSignal, this, &FormatEditInterface::strFormatChangeSlot);
    connect(m_editor, &FormatEditWidget::subCloseSignal, this, &DeferredCloseDialog::subCloseSlot);
    connect(this, &LxViewer::LxBaseWidget::closeButtonClicked, this, &FormatEditInterface::mainCloseSlot);
    setButtonTypes(CloseButton);
    m_initialSize = size();
    fitToContents();
}

void FormatEditInterface::fitToContents()
{
    // Never smaller than after construction, and large enough for every box's text in the current language and font:
    // the editor's own least size plus the title bar and margins around it (known once the window is laid out).
    QSize least = m_initialSize;
    if (isVisible() && m_editor->isVisible())
        least = least.expandedTo(m_editor->minimumSizeHint() + (size() - m_editor->size()));
    setMinimumSize(least);
    resize(size().expandedTo(least));
}

void FormatEditInterface::showEvent(QShowEvent* event)
{
    LxViewer::LxBaseWidget::showEvent(event);
    fitToContents();
    // Grown for its texts after it was placed: still whole on its screen.
    if (QScreen* screen = QGuiApplication::screenAt(geometry().center())) {
        const QRect area = screen->geometry();
        move(std::clamp(x(), area.left(), std::max(area.left(), area.right() + 1 - width())),
             std::clamp(y(), area.top(), std::max(area.top(), area.bottom() + 1 - height())));
    }
}

FormatEditInterface::~FormatEditInterface()
{
    delete m_editor;
}

void FormatEditInterface::setIDevice(Device* device)
{
    m_editor->setIDevice(device);
}

void FormatEditInterface::setFormatContent(const QString& format)
{
    m_editor->setFormatContent(format);
}

void FormatEditInterface::setFormatIndex(int index)
{
    m_editor->setFormatIndex(index);
    m_editor->show();
    m_editor->focusText();
}

void FormatEditInterface::languageChangeSlot()
{
    setTitle(tr("Format Edit"));
    m_editor->languageChangeSlot();
    fitToContents();
}

void FormatEditInterface::emptyEditor()
{
    m_editor->hide();
    m_editor->on_pushButtonA_3_clicked();
    m_editor->resetInsertSettings();
    m_editor->repaint();
}

void FormatEditInterface::strFormatChangeSlot(int iIndex, QString strFormat)
{
    // The receiver stores the text before anything else happens to the editor.
    emit strFormatChangeSignal(iIndex, strFormat);
    holdClose();
    emptyEditor();
    close();
}

void FormatEditInterface::mainCloseSlot()
{
    holdClose();
    emptyEditor();
}
