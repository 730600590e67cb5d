#include "config/featuretree/Int64SpinBox.h"

#include <LxCommonGUI/LxInputRefusal.h>

#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

#include <algorithm>
#include <limits>

namespace {

bool parse(const QString& text, qint64& value)
{
    bool ok = false;
    value = text.trimmed().toLongLong(&ok, 10);
    return ok;
}

// a + b without overflow, held to the 64-bit range.
qint64 saturatingAdd(qint64 a, qint64 b)
{
    qint64 sum = 0;
    if (__builtin_add_overflow(a, b, &sum))
        return b > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    return sum;
}

} // namespace

Int64SpinBox::Int64SpinBox(QWidget* parent)
    : QAbstractSpinBox(parent), m_minimum(std::numeric_limits<qint64>::min()),
      m_maximum(std::numeric_limits<qint64>::max())
{
    connect(lineEdit(), &QLineEdit::textEdited, this, [this] { takeText(); });
    connect(this, &QAbstractSpinBox::editingFinished, this, [this] { showValue(); });
    showValue();
}

void Int64SpinBox::setValue(qint64 value)
{
    const qint64 bounded = std::clamp(value, m_minimum, m_maximum);
    const bool changed = bounded != m_value;
    m_value = bounded;
    showValue();
    if (changed)
        emit valueChanged(m_value);
}

void Int64SpinBox::setRange(qint64 minimum, qint64 maximum)
{
    m_minimum = std::min(minimum, maximum);
    m_maximum = maximum;
    setValue(m_value);
}

void Int64SpinBox::setSingleStep(qint64 step)
{
    m_step = step > 0 ? step : 1;
}

void Int64SpinBox::stepBy(int steps)
{
    qint64 product = 0;
    if (__builtin_mul_overflow(m_step, static_cast<qint64>(steps), &product))
        product = steps > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    setValue(saturatingAdd(m_value, product));
}

QValidator::State Int64SpinBox::validate(QString& input, int& /*pos*/) const
{
    const QString text = input.trimmed();
    if (text.isEmpty() || text == QLatin1String("-"))
        return QValidator::Intermediate;
    for (int i = 0; i < text.size(); ++i) {
        if (!text.at(i).isDigit() && !(i == 0 && text.at(i) == QLatin1Char('-')))
            return QValidator::Invalid;
    }
    qint64 value = 0;
    if (!parse(text, value))
        return QValidator::Intermediate; // beyond 64 bits: fixup brings it back into the range
    return value >= m_minimum && value <= m_maximum ? QValidator::Acceptable : QValidator::Intermediate;
}

void Int64SpinBox::fixup(QString& /*input*/) const
{
    // A number out of range is refused as typed, not moved to the nearest end of the range.
}

bool Int64SpinBox::takesItsText(bool tell)
{
    QString text = lineEdit()->text();
    int pos = 0;
    if (validate(text, pos) == QValidator::Acceptable)
        return true;
    if (tell)
        LxViewer::tellInputRefused(this, refusalReason());
    else
        LxViewer::setInputRefused(this, refusalReason());
    return false;
}

QString Int64SpinBox::refusalReason() const
{
    return LxViewer::numberRefusalReason(QString::number(m_minimum), QString::number(m_maximum), -1);
}

void Int64SpinBox::keyPressEvent(QKeyEvent* event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !takesItsText(true)) {
        event->accept();
        return;
    }
    QAbstractSpinBox::keyPressEvent(event);
}

void Int64SpinBox::focusOutEvent(QFocusEvent* event)
{
    // The stock box would put its last value back in the field without a word.
    const bool userLeft = event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason;
    if (takesItsText(userLeft)) {
        QAbstractSpinBox::focusOutEvent(event);
        return;
    }
    QCoreApplication::sendEvent(lineEdit(), event);
    QWidget::focusOutEvent(event);
}

QAbstractSpinBox::StepEnabled Int64SpinBox::stepEnabled() const
{
    if (isReadOnly())
        return StepNone;
    StepEnabled enabled = StepNone;
    if (m_value < m_maximum)
        enabled |= StepUpEnabled;
    if (m_value > m_minimum)
        enabled |= StepDownEnabled;
    return enabled;
}

void Int64SpinBox::takeText()
{
    // Typed text in range counts at once, so that whoever reads the value as editing ends (a focus change seen
    // before the box's own) gets what the text says. Out of range it counts not at all: marked at once when more
    // digits cannot bring it back, else refused when the entry ends.
    qint64 value = 0;
    const bool number = parse(lineEdit()->text(), value);
    const bool inRange = number && value >= m_minimum && value <= m_maximum;
    const bool hopeless = (number && ((value > m_maximum && value > 0) || (value < m_minimum && value < 0))) ||
                          (!number && lineEdit()->text().trimmed().size() > 1);
    LxViewer::setInputRefused(this, hopeless ? refusalReason() : QString());
    if (!inRange)
        return;
    if (value != m_value) {
        m_value = value;
        emit valueChanged(m_value);
    }
}

void Int64SpinBox::showValue()
{
    const QString text = QString::number(m_value);
    if (lineEdit()->text() != text)
        lineEdit()->setText(text);
    LxViewer::setInputRefused(this, QString());
}
