/*
 * Builds and runs a date-time picker from a month calendar and three number wheels. The value is
 * not stored in one place: getDateTime puts it together from the calendar's selected date and the
 * wheels. Signals from the calendar and the wheels refresh the title or the time label where
 * needed and end in dateTimeChanged, which has no argument, so a listener reads the value back.
 * Setting a value from code runs through the same signals as a user's change.
 */
#include "LxDateTimeWidget.h"

#include <QCalendarWidget>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace LxViewer {

// --- WheelWidget

WheelWidget::WheelWidget(QWidget* parent) : QWidget(parent)
{
    setFixedWidth(60);
}

WheelWidget::~WheelWidget() = default;

void WheelWidget::setRange(int minimum, int maximum)
{
    min = minimum;
    max = maximum;
    currentValue = qMax(min, qMin(currentValue, max));
    update();
    emit rangeChanged(min, max);
}

void WheelWidget::setValue(int value)
{
    // The upper bound is applied first, then the lower: in a range of 0 to 23, 50 becomes 23, and
    // the -1 that an invalid QTime gives as its hour becomes 0.
    currentValue = qMax(min, qMin(value, max));
    update();
    emit valueChanged(currentValue);
}

void WheelWidget::wheelEvent(QWheelEvent* event)
{
    // One step per event, whatever its size; toward the user (or sideways) counts up.
    if (event->angleDelta().y() <= 0) {
        // At a bound the value stays and nothing is announced, unlike setValue, which announces an
        // unchanged value too.
        if (currentValue < max) {
            ++currentValue;
            emit valueChanged(currentValue);
        }
    } else if (currentValue > min) {
        --currentValue;
        emit valueChanged(currentValue);
    }
    update();
}

void WheelWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    // Top of the centre row: in a widget 200 high with rows of 28 it is 100 - 14 = 86. The
    // highlight is filled before the number is drawn, so the number stays on top.
    const int top = height() / 2 - itemHeight / 2;
    painter.fillRect(QRect(0, top, width(), itemHeight), highlightColor);
    painter.drawText(QRect(0, top, width(), itemHeight), Qt::AlignCenter, QString::number(currentValue));
    // Rows are drawn outward from the centre until one lies wholly outside, so the work depends on
    // the height and not on the range. With the centre row at 86 the rows above start at 58, 30, 2
    // and -26; the last is partly visible and still drawn, and -54 ends the loop.
    for (int i = currentValue - 1; i >= min; --i) {
        const int rowTop = top - (currentValue - i) * itemHeight;
        if (rowTop + itemHeight <= 0)
            break;
        painter.drawText(QRect(0, rowTop, width(), itemHeight), Qt::AlignCenter, QString::number(i));
    }
    // The same downward: from 86 the rows start at 114, 142, 170 and 198, and 226 is past a height
    // of 200.
    for (int i = currentValue + 1; i <= max; ++i) {
        const int rowTop = top + (i - currentValue) * itemHeight;
        if (rowTop >= height())
            break;
        painter.drawText(QRect(0, rowTop, width(), itemHeight), Qt::AlignCenter, QString::number(i));
    }
}

// --- LxDateTimeWidget

namespace {

QString navigationStyle(const char* icon)
{
    // The single arg call replaces both %1 marks, so the normal and the hover image come from the
    // same icon folder.
    return QStringLiteral("QPushButton{ image: url(:/resources/icons/calendar/%1/normal.png); border: none; }"
                          "QPushButton:hover{ image: url(:/resources/icons/calendar/%1/hover.png);}")
        .arg(QLatin1String(icon));
}

} // namespace

LxDateTimeWidget::LxDateTimeWidget(QWidget* parent) : QWidget(parent)
{
    // The buttons and the title start as children of the picker; adding them to the layout of
    // navigationBar below moves them under that bar.
    previousYearButton = new QPushButton(this);
    previousMonthButton = new QPushButton(this);
    nextMonthButton = new QPushButton(this);
    nextYearButton = new QPushButton(this);
    titleLabel = new QLabel(this);
    navigationBar = new QWidget(this);
    calendar = new QCalendarWidget(this);
    timeLabel = new QLabel(this);
    hourWheel = new WheelWidget(this);
    minuteWheel = new WheelWidget(this);
    secondWheel = new WheelWidget(this);

    // Named, so that style sheets (and tests) find the parts.
    const struct {
        QWidget* widget;
        const char* name;
    } parts[] = {{previousYearButton, "previousYearButton"},
                 {previousMonthButton, "previousMonthButton"},
                 {nextMonthButton, "nextMonthButton"},
                 {nextYearButton, "nextYearButton"},
                 {titleLabel, "titleLabel"},
                 {calendar, "calendar"},
                 {timeLabel, "timeLabel"},
                 {hourWheel, "hourWheel"},
                 {minuteWheel, "minuteWheel"},
                 {secondWheel, "secondWheel"}};
    for (const auto& part : parts)
        part.widget->setObjectName(QLatin1String(part.name));
    setObjectName(QStringLiteral("DataTimeWidget"));
    // The selector matches the object name set just above, so the rule applies to this widget and
    // not to its children. Change the two together.
    setStyleSheet(QStringLiteral("#DataTimeWidget{ background-color: white; }"));
    const struct {
        QPushButton* button;
        const char* icon;
    } buttons[] = {{previousYearButton, "twoLeft"},
                   {previousMonthButton, "left"},
                   {nextMonthButton, "right"},
                   {nextYearButton, "twoRight"}};
    for (const auto& b : buttons) {
        b.button->setFixedSize(24, 24);
        b.button->setStyleSheet(navigationStyle(b.icon));
    }
    navigationBar->setFixedHeight(50);
    // The calendar's own bar is hidden because navigationBar, with the four buttons and the title,
    // takes its place.
    calendar->setNavigationBarVisible(false);
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calendar->setStyleSheet(QStringLiteral("QCalendarWidget QAbstractItemView:enabled {selection-background-color: "
                                           "rgba(75, 210, 149, 102);selection-color: black; outline: none; }"));
    timeLabel->setFixedHeight(50);
    timeLabel->setAlignment(Qt::AlignCenter);
    // A wheel starts with an upper bound of 24, which is no valid hour. These ranges make each
    // combination of the three wheels a valid QTime for getDateTime.
    hourWheel->setRange(0, 23);
    minuteWheel->setRange(0, 59);
    secondWheel->setRange(0, 59);

    auto* navigation = new QHBoxLayout(navigationBar);
    navigation->addWidget(previousYearButton);
    navigation->addWidget(previousMonthButton);
    navigation->addStretch();
    navigation->addWidget(titleLabel);
    navigation->addStretch();
    navigation->addWidget(nextMonthButton);
    navigation->addWidget(nextYearButton);
    navigation->setContentsMargins(20, 0, 20, 0);
    auto* left = new QVBoxLayout;
    left->addWidget(navigationBar);
    left->addWidget(calendar);
    left->setContentsMargins(0, 0, 0, 0);
    left->setSpacing(0);
    auto* wheels = new QHBoxLayout;
    wheels->addWidget(hourWheel);
    wheels->addWidget(minuteWheel);
    wheels->addWidget(secondWheel);
    wheels->setContentsMargins(0, 0, 0, 0);
    wheels->setSpacing(1);
    auto* right = new QVBoxLayout;
    right->addWidget(timeLabel);
    right->addLayout(wheels);
    right->setContentsMargins(0, 0, 0, 0);
    right->setSpacing(0);
    // Installed on the picker itself, this layout adopts the left and right columns, which were
    // created without a parent.
    auto* main = new QHBoxLayout(this);
    main->addLayout(left);
    main->addLayout(right);
    main->setContentsMargins(5, 5, 5, 5);
    main->setSpacing(0);

    // These slots turn the page shown and leave the selected date alone; the date changes when a
    // day is selected.
    connect(previousYearButton, &QPushButton::clicked, calendar, &QCalendarWidget::showPreviousYear);
    connect(previousMonthButton, &QPushButton::clicked, calendar, &QCalendarWidget::showPreviousMonth);
    connect(nextMonthButton, &QPushButton::clicked, calendar, &QCalendarWidget::showNextMonth);
    connect(nextYearButton, &QPushButton::clicked, calendar, &QCalendarWidget::showNextYear);
    for (WheelWidget* wheel : {hourWheel, minuteWheel, secondWheel})
        connect(wheel, &WheelWidget::valueChanged, this, &LxDateTimeWidget::onTimeChanged);
    connect(calendar, &QCalendarWidget::currentPageChanged, this, &LxDateTimeWidget::onDatePageChanged);
    connect(calendar, &QCalendarWidget::selectionChanged, this, &LxDateTimeWidget::dateTimeChanged);

    // Nothing connected above has fired yet, so both slots are called by hand to fill the title
    // and the time label.
    onDatePageChanged();
    onTimeChanged();
}

LxDateTimeWidget::~LxDateTimeWidget() = default;

void LxDateTimeWidget::setDateTime(const QDateTime& dateTime)
{
    // An unchanged date is not announced, but each wheel announces even an equal value, so a
    // listener is called at least three times and can read mixtures. Going from 10:20:30 to
    // 11:45:00 on the same day, it reads 11:20:30, 11:45:30 and then 11:45:00.
    calendar->setSelectedDate(dateTime.date());
    hourWheel->setValue(dateTime.time().hour());
    minuteWheel->setValue(dateTime.time().minute());
    secondWheel->setValue(dateTime.time().second());
}

QDateTime LxDateTimeWidget::getDateTime() const
{
    return QDateTime(calendar->selectedDate(), QTime(hourWheel->value(), minuteWheel->value(), secondWheel->value()),
                     Qt::LocalTime);
}

void LxDateTimeWidget::setLocale(const QLocale& locale)
{
    // Only the calendar gets the locale. QWidget's setLocale is not virtual, so a call through a
    // QWidget pointer does not come here.
    calendar->setLocale(locale);
}

QLocale LxDateTimeWidget::locale() const
{
    return calendar->locale();
}

void LxDateTimeWidget::updateTitle()
{
    // All four strings go in through one arg call, so a percent sign in a translation is not taken
    // for a place marker. Untranslated, May 2024 reads "2024Year 5Month".
    titleLabel->setText(QStringLiteral("%1%2 %3%4")
                            .arg(QString::number(calendar->yearShown()), tr("Year"),
                                 QString::number(calendar->monthShown()), tr("Month")));
}

void LxDateTimeWidget::onDatePageChanged()
{
    updateTitle();
    // Paging alone leaves the selected date as it was, so a listener may read the same value
    // again.
    emit dateTimeChanged();
}

void LxDateTimeWidget::onTimeChanged()
{
    // Each number is padded with zeros to two digits: 9, 5 and 0 give 09:05:00.
    timeLabel->setText(QStringLiteral("%1:%2:%3")
                           .arg(hourWheel->value(), 2, 10, QLatin1Char('0'))
                           .arg(minuteWheel->value(), 2, 10, QLatin1Char('0'))
                           .arg(secondWheel->value(), 2, 10, QLatin1Char('0')));
    emit dateTimeChanged();
}

void LxDateTimeWidget::changeEvent(QEvent* event)
{
    // The title's words were translated when its text was set, so it has to be built again; the
    // time label holds only digits and colons.
    if (event->type() == QEvent::LanguageChange)
        updateTitle();
    QWidget::changeEvent(event);
}

} // namespace LxViewer
