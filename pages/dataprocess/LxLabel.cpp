#include "LxLabel.h"

#include <QFontMetrics>
#include <QTextDocument>

namespace {

// Room the elided text leaves to the label's right edge.
constexpr int kRightGap = 5;

} // namespace

LxLabel::LxLabel(QWidget* parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
}

void LxLabel::setFullText(const QString& text)
{
    m_fullText = text;
    // Tool tips guess rich text on their own; a caption that looks like markup is shown as the characters it holds.
    setToolTip(Qt::mightBeRichText(text) ? Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal) : text);
    showElided();
}

void LxLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    showElided();
}

void LxLabel::showElided()
{
    setText(fontMetrics().elidedText(m_fullText, Qt::ElideRight, width() - kRightGap));
}
