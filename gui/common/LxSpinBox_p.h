#pragma once

#include "LxCommonGUI/LxDoubleSpinBox.h"
#include "LxCommonGUI/LxSpinBox.h"
#include "SpinBoxSliderPopup.h"

#include <QObject>
#include <QValidator>

class QAbstractSpinBox;
class QFocusEvent;
class QLineEdit;

namespace LxViewer {

class LxSpinBoxStyle;

// What the private objects of both spin boxes share: the slider popup, built at its first showing, and the event
// filter on the box that drives it.
class SpinBoxPrivateBase : public QObject {
    Q_OBJECT

public:
    explicit SpinBoxPrivateBase(QObject* parent) : QObject(parent) {}

    // Whether a slider value is handed to the spin box: only multiples of the step, counted from 0.
    static bool takesSliderValue(int value, int step);

    bool eventFilter(QObject* watched, QEvent* event) override;
    // Builds the slider popup on first use.
    void ensureSliderPopup();
    virtual void preparePopup() = 0;

    // Whether `body` (the text without prefix and suffix) is written as a number: digits with an optional sign and,
    // where `decimalPoint` is not null, one decimal point. Such a text is kept as typed even out of range.
    static bool writtenAsNumber(const QString& body, QChar decimalPoint);

    // The text as the boxes' validate judges it: the stock verdict, but a number written out of range (or with too
    // many decimals) is Intermediate, so it stays in the field as typed.
    QValidator::State lenientState(const QString& text, QValidator::State stock) const;
    // At Enter or focus out: true, with the field marked (and the reason shown when `tell`), when the box cannot
    // take its text.
    bool refuseUnfinished(bool tell);
    // Key presses as both boxes treat them first: Enter and Escape close the slider, which would otherwise stay
    // over the row below; an editing key brings it back.
    void sliderOnKey(int key);
    // What both boxes do with a key press before the stock box: true when it was an Enter the box refused (the
    // event is then taken).
    bool refusedAtEnter(int key);
    // What both boxes do when they lose focus: true when the user left a text the box cannot take, which then
    // stays as typed (the field's line edit has seen the event); false leaves it to the stock box.
    bool keptAtFocusOut(QFocusEvent* event, QLineEdit* edit);
    // What both boxes do when they are hidden or shown again (a tab page turned away and back): true when the box
    // holds a text it cannot take, which then stays as typed; false leaves it to the stock box, which would put its
    // last value back in the field.
    bool keptAtVisibilityChange();

    // Marks the box refused for its present text (showing the reason when `tell`).
    void markRefused(bool tell);

    SpinBoxSliderPopup sliderPopup;
    // The text the refused mark belongs to: a value the caller sets replaces it without a signal the box could
    // follow (the stock box blocks its editor's signals then), and the next paint clears the mark.
    QString refusedText;
    bool updatingFromSlider = false;
    bool sliderVisible = true;
    LxSpinBoxStyle* spinBoxStyle = nullptr;

public slots:
    virtual void onSliderValueChanged(int value) = 0;
    // Follows the box's text: a text the stock box would refuse outright is marked refused as it is typed; a text
    // it takes, or one still on its way to a number, clears the mark.
    void refreshRefusal();

protected:
    virtual QAbstractSpinBox* spinBox() const = 0;
    // The stock spin box's verdict on a text, without the leniency for numbers typed out of range.
    virtual QValidator::State stockState(QString text) const = 0;
    // Why the box refuses a text: its range (and decimals).
    virtual QString refusalReason() const = 0;
    // The text without the box's prefix and suffix, trimmed.
    virtual QString bodyOf(const QString& text) const = 0;
    // The decimal point the box writes; null for the integer box.
    virtual QChar decimalPoint() const = 0;
    // The integer box's slider takes focus on a click, the double box's never.
    virtual Qt::FocusPolicy sliderFocusPolicy() const = 0;
};

class LxSpinBoxPrivate : public SpinBoxPrivateBase {
    Q_OBJECT
    Q_DECLARE_PUBLIC(LxSpinBox)

public:
    explicit LxSpinBoxPrivate(QObject* parent) : SpinBoxPrivateBase(parent) {}

    void preparePopup() override;

    LxSpinBox* q_ptr = nullptr;

public slots:
    void onSpinBoxValueChanged(int value);
    void onSliderValueChanged(int value) override;

protected:
    QAbstractSpinBox* spinBox() const override;
    Qt::FocusPolicy sliderFocusPolicy() const override { return Qt::StrongFocus; }
    QValidator::State stockState(QString text) const override;
    QString refusalReason() const override;
    QString bodyOf(const QString& text) const override;
    QChar decimalPoint() const override;
};

class LxDoubleSpinBoxPrivate : public SpinBoxPrivateBase {
    Q_OBJECT
    Q_DECLARE_PUBLIC(LxDoubleSpinBox)

public:
    explicit LxDoubleSpinBoxPrivate(QObject* parent) : SpinBoxPrivateBase(parent) {}

    // 10 to the power of the decimals, or 0 when that does not fit an int.
    static int scaleFor(int decimals);
    // A spin-box value in slider units, truncated toward zero; false when it lies outside the int range.
    static bool toSliderUnits(double value, int scale, int* units);

    void preparePopup() override;

    LxDoubleSpinBox* q_ptr = nullptr;
    int scale = 100;

public slots:
    void onDSpinBoxValueChanged(double value);
    void onSliderValueChanged(int value) override;

protected:
    QAbstractSpinBox* spinBox() const override;
    Qt::FocusPolicy sliderFocusPolicy() const override { return Qt::NoFocus; }
    QValidator::State stockState(QString text) const override;
    QString refusalReason() const override;
    QString bodyOf(const QString& text) const override;
    QChar decimalPoint() const override;
};

} // namespace LxViewer
