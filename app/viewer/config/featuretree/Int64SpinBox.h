#pragma once

#include <QAbstractSpinBox>

// A spin box over the whole 64-bit range of the reader's integer nodes (QSpinBox holds an int, QDoubleSpinBox
// loses whole numbers beyond 2^53). Plain decimal digits with an optional minus sign. A number typed outside the
// range stays as typed, refused with the reason as the suite's other number fields do, and is never taken or
// turned into the nearest end of the range.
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

    // Whether the text in the box is a number the box takes; the reason is shown on the box when it is not and
    // `tell` is set.
    bool takesItsText(bool tell);

signals:
    void valueChanged(qint64 value);

protected:
    StepEnabled stepEnabled() const override;
    // Enter and leaving the box with a text it cannot take refuse it: the text stays and editingFinished is not
    // emitted.
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void takeText();
    void showValue();
    QString refusalReason() const;

    qint64 m_minimum;
    qint64 m_maximum;
    qint64 m_step = 1;
    qint64 m_value = 0;
};
