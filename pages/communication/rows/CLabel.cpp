#include "paramrows/CLabel.h"

#include <QFontMetrics>
#include <QResizeEvent>
#include <QTextDocument>

#include <algorithm>

CLabel::CLabel(QWidget* parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
}

CLabel::~CLabel() = default;

void CLabel::setFullText(const QString& text)
{
    m_fullText = text;
    // A tool tip that looks like markup would be rendered as rich text: such a text goes in escaped form.
    setToolTip(Qt::mightBeRichText(text) ? Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal) : text);
    elide();
}

void CLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    elide();
}

void CLabel::elide()
{
    setText(fontMetrics().elidedText(m_fullText, Qt::ElideRight, std::max(0, width() - 5)));
}
