/*
 * Keeps the full text apart from the shown one, so each resize elides afresh from the original and
 * widening brings characters back.
 */
#include "LxCommunicationConfigWdg/CLabel.h"

#include <QFontMetrics>
#include <QResizeEvent>

CLabel::CLabel(QWidget* parent) : QLabel(parent)
{
}

CLabel::~CLabel() = default;

void CLabel::setFullText(const QString& text)
{
    m_fullText = text;
    setToolTip(text);
    elide();
}

void CLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    elide();
}

void CLabel::elide()
{
    setText(fontMetrics().elidedText(m_fullText, Qt::ElideRight, width() - 5));
}
