/*
 * A tile with a picture and a label that switches one boolean parameter on the reader. A click
 * passes through an optional check, then the write, and only a successful write recolours the
 * label and emits checkChanged. setChecked writes without the check or the signal, and updateItem
 * only reads the reader's value back. The button's checked flag is the tile's only record of the
 * state, so each path keeps it in step with the last known value.
 */
#include "algorithm/CodeItemWidget.h"

#include <lxviewercore/IDeviceManager.h>
#include <lxviewercore/Singleton.h>

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Counted in pixels.
constexpr int kLabelAir = 4; // beside the longest piece, so that a label never breaks a word of its own

LxViewer::IDeviceManager* manager()
{
    return LxViewer::Singleton<LxViewer::IDeviceManager>::getInstance();
}

} // namespace

CodeItemWidget::CodeItemWidget(Device* device, const QString& text, const QString& feature, const QString& icon,
                               QWidget* parent)
    : QWidget(parent), m_device(device), m_feature(feature), m_button(new QPushButton(this)),
      m_label(new QLabel(text, this))
{
    m_button->setStyleSheet(QStringLiteral("QPushButton{ border: none; image: url(%1); }QPushButton:checked{ border: "
                                           "2px solid rgba(75, 210, 149, 1); }")
                                .arg(icon));
    m_button->setFixedHeight(40);
    m_button->setCheckable(true);
    m_button->setFocusPolicy(Qt::NoFocus);
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setStyleSheet(QStringLiteral("font-size: 12px;"));
    m_label->setWordWrap(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(0);
    layout->addWidget(m_button);
    layout->addWidget(m_label);
    layout->addStretch();
    connect(m_button, &QPushButton::clicked, this, &CodeItemWidget::onItemButtonClicked);
}

void CodeItemWidget::setCheckFunc(std::function<bool()> check)
{
    m_check = std::move(check);
}

bool CodeItemWidget::isChecked() const
{
    return m_button->isChecked();
}

QString CodeItemWidget::text() const
{
    return m_label->text();
}

// A piece ends at white space or just after a hyphen, and the hyphen stays with the piece before
// it: "AB-CD EF" gives "AB-", "CD" and "EF". The widest piece plus side margins of 2 each and the
// extra 4 makes the result 8 more than the text itself.
int CodeItemWidget::leastWidth() const
{
    m_label->ensurePolished(); // in the label's own font size
    const QFontMetrics metrics = m_label->fontMetrics();
    static const QRegularExpression breaks(QStringLiteral("(?<=-)|\\s+"));
    int widest = 0;
    for (const QString& piece : m_label->text().split(breaks, Qt::SkipEmptyParts))
        widest = std::max(widest, metrics.horizontalAdvance(piece));
    const QMargins margins = layout()->contentsMargins();
    return widest + margins.left() + margins.right() + kLabelAir;
}

void CodeItemWidget::showState(bool on)
{
    {
        // Blocking keeps the button from signalling a state that is merely being shown.
        const QSignalBlocker blocker(m_button);
        m_button->setChecked(on);
    }
    m_label->setStyleSheet(on ? QStringLiteral("font-size: 12px; color: rgba(75, 210, 149, 1);")
                              : QStringLiteral("font-size: 12px; color: black;"));
}

// Qt has already toggled the button when clicked arrives, so the state before the click is the
// opposite of what it shows now.
void CodeItemWidget::onItemButtonClicked()
{
    const bool before = !m_button->isChecked();
    if (m_check) {
        // The check sees the tile as it was; a question it asks may outlive the tile (the page can go meanwhile).
        {
            const QSignalBlocker blocker(m_button);
            m_button->setChecked(before);
        }
        // The guarded pointer turns null if the tile is destroyed during the check, and then no
        // member may be touched. A refusal needs no undo, since the button already shows the old
        // state.
        QPointer<CodeItemWidget> self(this);
        const bool allowed = m_check();
        if (!self || !allowed)
            return;
        // Puts the clicked state back, so the code below reads the wanted value with or without a
        // check.
        const QSignalBlocker blocker(m_button);
        m_button->setChecked(!before);
    }
    const bool on = m_button->isChecked();
    // When the write fails the button returns to its old state; the label was not changed yet and
    // nothing is emitted.
    if (manager()->setParamBool(m_device, m_feature, on) != 0) {
        const QSignalBlocker blocker(m_button);
        m_button->setChecked(before);
        return;
    }
    showState(on);
    emit checkChanged(on);
}

// An unchanged state is not written again. If the write fails, the tile keeps showing the old
// state.
void CodeItemWidget::setChecked(bool on)
{
    if (m_button->isChecked() == on)
        return;
    if (manager()->setParamBool(m_device, m_feature, on) == 0)
        showState(on);
}

// The value starts as false, so a read that leaves it untouched shows the tile as off.
void CodeItemWidget::updateItem()
{
    bool on = false;
    manager()->getParamBool(m_device, m_feature, on);
    if (on != m_button->isChecked())
        showState(on);
}

void CodeItemWidget::enterEvent(QEvent* event)
{
    QWidget::enterEvent(event);
    m_hover = true;
    update();
}

void CodeItemWidget::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    m_hover = false;
    update();
}

void CodeItemWidget::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    if (!m_hover)
        return;
    QPainter painter(this);
    painter.setPen(QPen(QBrush(Qt::green), 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    const QMargins margins = layout()->contentsMargins();
    // A one pixel pen draws one pixel beyond the given width, hence the -1: a button 40 wide with
    // margins of 2 and 2 gives 43, which covers columns 0 to 43.
    painter.drawRect(0, 0, m_button->width() + margins.left() + margins.right() - 1,
                     m_button->height() + m_label->height());
}

void CodeItemWidget::mousePressEvent(QMouseEvent* event)
{
    // The whole tile is the switch, not only its picture.
    m_button->click();
    // The check run by click() may have destroyed the tile, so only the event is used after it.
    event->accept();
}
