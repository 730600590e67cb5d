/*
 * Formats a pixel report as one line of text and shows it in an inner label. That label exists
 * from createLabel until deleteLabel; a report outside that span is dropped.
 */
#include "window/Statusbar.h"

#include "scene/ItemGeometry.h"

#include <QVBoxLayout>

#include <climits>

QString statusText(const PixelInfo& info)
{
    // PixelInfo declares blue before green, but the text runs red, green, blue. %d needs an int,
    // so the double colours are first brought into int range.
    return QString::asprintf("Information: %dX%d POS(%.1f, %.1f) RGB(%d, %d, %d) ZOOM:%.3f", info.imageSize.width(),
                             info.imageSize.height(), info.position.x(), info.position.y(),
                             truncClamped(info.red, INT_MIN, INT_MAX), truncClamped(info.green, INT_MIN, INT_MAX),
                             truncClamped(info.blue, INT_MIN, INT_MAX), double(info.zoom));
}

Statusbar::Statusbar(QWidget* parent) : QLabel(parent) {}

void Statusbar::createLabel()
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_label = new QLabel(this);
    m_label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QFont font;
    font.setFamily(QStringLiteral("Arial"));
    m_label->setFont(font);
    m_label->setText(QStringLiteral("Info:"));
    auto* layout = new QVBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_label);
    setLayout(layout);
}

void Statusbar::showPixelInfo(const PixelInfo& info)
{
    if (m_label != nullptr)
        m_label->setText(statusText(info));
}

void Statusbar::deleteLabel()
{
    if (m_label == nullptr)
        return;
    // Detached, deleted, then nulled: a second call returns early and showPixelInfo never writes
    // to a dead label.
    m_label->setParent(nullptr);
    delete m_label;
    m_label = nullptr;
}
