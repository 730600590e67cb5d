#pragma once

#include <QAbstractSpinBox>

// A spin box over the whole 64-bit range of the reader's integer nodes (QSpinBox holds an int, QDoubleSpinBox
// loses whole numbers beyond 2^53). Plain decimal digits with an optional minus sign.
class Int64SpinBox : public QAbstractSpinBox {
    Q_OBJECT
public:
    explicit Int64SpinBox(QWidget* parent = nullptr);

    qint64 value() const { return m_value; }
    void setValue(qint64 value);
    qint64 minimum() const { return m_minimum; }
    qint64 maximum() const { return m_maximum; }
    // A minimum above the maximum becomes the maximum too.
    void setRange(qint64 minimum, qint64 maximum);
    qint64 singleStep() const { return m_step; }
    void setSingleStep(qint64 step);

    void stepBy(int steps) override;
    QValidator::State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;

signals:
    void valueChanged(qint64 value);

protected:
    StepEnabled stepEnabled() const override;

private:
    void takeText();
    void showValue();

    qint64 m_minimum;
    qint64 m_maximum;
    qint64 m_step = 1;
    qint64 m_value = 0;
};
