#include "config/featuretree/Int64SpinBox.h"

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

void Int64SpinBox::fixup(QString& input) const
{
    qint64 value = 0;
    if (!parse(input, value)) {
        input = QString::number(m_value);
        return;
    }
    input = QString::number(std::clamp(value, m_minimum, m_maximum));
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
    // Typed text counts at once, held to the range, so that whoever reads the value as editing ends (a focus change
    // seen before the box's own) gets what the text says.
    qint64 value = 0;
    if (!parse(lineEdit()->text(), value))
        return;
    value = std::clamp(value, m_minimum, m_maximum);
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
}
