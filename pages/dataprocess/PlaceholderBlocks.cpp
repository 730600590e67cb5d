/*
 * Binds the format editor's change signal to the write of the edited text to the reader.
 */
#include "PlaceholderBlocks.h"

#include "FeatureIo.h"
#include "FormatEditInterface.h"

PlaceholderBlock::PlaceholderBlock(QWidget* parent) : QWidget(parent)
{
    setMinimumHeight(35);
}

void SubDataFormatWidget::setFormatEditInterface(FormatEditInterface* dialog)
{
    m_dialog = dialog;
    connect(dialog, &FormatEditInterface::strFormatChangeSignal, this, &SubDataFormatWidget::strFormatChangeSlot);
}

void SubDataFormatWidget::strFormatChangeSlot(int iIndex, QString strFormat)
{
    // The index is padded to two digits: 3 writes "EditFormat_03_Content". An index outside 1 to 8
    // writes nothing.
    if (iIndex >= 1 && iIndex <= 8)
        FeatureIo::writeString(device(), QStringLiteral("EditFormat_%1_Content").arg(iIndex, 2, 10, QLatin1Char('0')),
                               strFormat);
}
