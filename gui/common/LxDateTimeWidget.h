#pragma once

#include <QColor>
#include <QDateTime>
#include <QLocale>
#include <QWidget>

class QCalendarWidget;
class QLabel;
class QPushButton;

namespace LxViewer {

// A column of numbers around a highlighted centre row, stepped by one per wheel event (no wrap-around).
class WheelWidget : public QWidget {
    Q_OBJECT

public:
    explicit WheelWidget(QWidget* parent = nullptr);
    ~WheelWidget() override;

    // Stores both bounds as given and clamps the value into them, without announcing the value.
    void setRange(int min, int max);
    // Clamps, stores and announces, also an unchanged value.
    void setValue(int value);
    int value() const { return currentValue; }
    int minimum() const { return min; }
    int maximum() const { return max; }

signals:
    void valueChanged(int value);
    void rangeChanged(int min, int max);

protected:
    void wheelEvent(QWheelEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    int currentValue = 0;
    int itemHeight = 28;
    int min = 0;
    int max = 24;
    QColor highlightColor{75, 210, 149, 102};
};

// The date-time picker: a month calendar under its own navigation bar, and a time label over three wheels for
// hours, minutes and seconds. Every change is announced at once; there is no confirm step.
class LxDateTimeWidget : public QWidget {
    Q_OBJECT

public:
    explicit LxDateTimeWidget(QWidget* parent = nullptr);
    ~LxDateTimeWidget() override;

    // Selects the date, then sets the three wheels (an invalid time puts them at 0).
    void setDateTime(const QDateTime& dateTime);
    // The selected date with the wheels' time, local time, no milliseconds.
    QDateTime getDateTime() const;
    // The calendar's locale; the title's words come from the translations.
    void setLocale(const QLocale& locale);
    QLocale locale() const;

signals:
    void dateTimeChanged();

public slots:
    void onDatePageChanged();
    void onTimeChanged();

protected:
    // An open picker follows a change of language.
    void changeEvent(QEvent* event) override;

private:
    void updateTitle();

    QPushButton* previousYearButton = nullptr;
    QPushButton* previousMonthButton = nullptr;
    QPushButton* nextMonthButton = nullptr;
    QPushButton* nextYearButton = nullptr;
    QLabel* titleLabel = nullptr;
    QWidget* navigationBar = nullptr;
    QCalendarWidget* calendar = nullptr;
    QLabel* timeLabel = nullptr;
    WheelWidget* hourWheel = nullptr;
    WheelWidget* minuteWheel = nullptr;
    WheelWidget* secondWheel = nullptr;
};

} // namespace LxViewer
