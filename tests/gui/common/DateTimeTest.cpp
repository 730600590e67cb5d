// The date-time picker, its wheel columns and the field that opens it: wheel steps, the title and its language,
// the time text, the field re-reading its text on a press.
#include "GuiTestSupport.h"

#include "LxCommonGUI/LxDateTimeLineEdit.h"
#include "LxCommonGUI/LxInputRefusal.h"
#include "LxCommonGUI/LxPopupWidget.h"
#include "LxDateTimeLineEdit_p.h"
#include "LxDateTimeWidget.h"

#include <QCalendarWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolTip>
#include <QTranslator>
#include <gtest/gtest.h>

using namespace LxViewer;

namespace {

template <typename T> T* part(QWidget* picker, const char* name)
{
    return picker->findChild<T*>(QLatin1String(name));
}

QString timeText(QWidget* picker)
{
    return part<QLabel>(picker, "timeLabel")->text();
}

} // namespace

TEST(WheelWidget, StepsOncePerTurnWithoutWrapping)
{
    WheelWidget wheel;
    wheel.setRange(0, 59);
    wheel.setValue(59);
    QSignalSpy values(&wheel, &WheelWidget::valueChanged);
    const struct {
        QPoint delta;
        int expected;
        int signalCount;
    } steps[] = {
        {{0, -120}, 59, 0},                    // toward the user at the maximum: nothing
        {{0, 120}, 58, 1},  {{0, 960}, 57, 2}, // one step whatever the size of the turn
        {{-120, 0}, 58, 3},                    // sideways counts toward larger values
        {{0, -1}, 59, 4},
    };
    for (const auto& s : steps) {
        lxtest::wheel(&wheel, QPoint(30, 30), s.delta);
        EXPECT_EQ(wheel.value(), s.expected) << s.delta.x() << "," << s.delta.y();
        EXPECT_EQ(values.count(), s.signalCount);
    }
    wheel.setValue(0);
    lxtest::wheel(&wheel, QPoint(30, 30), QPoint(0, 120));
    EXPECT_EQ(wheel.value(), 0);

    // setValue announces every time; setRange stores its bounds as given and clamps silently.
    values.clear();
    wheel.setValue(0);
    EXPECT_EQ(values.count(), 1);
    QSignalSpy ranges(&wheel, &WheelWidget::rangeChanged);
    wheel.setRange(10, 5);
    EXPECT_EQ(wheel.minimum(), 10);
    EXPECT_EQ(wheel.maximum(), 5);
    EXPECT_EQ(wheel.value(), 10);
    EXPECT_EQ(values.count(), 1);
    EXPECT_EQ(ranges.count(), 1);
}

// The hour column shows 0 in its highlighted centre row and 1, 2, 3 ... below it, nothing above.
TEST(WheelWidget, CentreRowAndTheRowsBelow)
{
    WheelWidget wheel;
    wheel.setRange(0, 23);
    wheel.resize(60, 140);
    const QImage image = lxtest::grabImage(wheel);
    const int top = 140 / 2 - 28 / 2;
    EXPECT_TRUE(lxtest::near(
        image.pixelColor(2, top + 2),
        QColor(255 - (255 - 75) * 102 / 255, 255 - (255 - 210) * 102 / 255, 255 - (255 - 149) * 102 / 255), 3));
    const auto inkIn = [&](int rowTop) {
        for (int y = qMax(0, rowTop); y < qMin(140, rowTop + 28); ++y)
            for (int x = 0; x < 60; ++x)
                if (image.pixelColor(x, y).lightness() < 100)
                    return true;
        return false;
    };
    EXPECT_TRUE(inkIn(top));
    EXPECT_TRUE(inkIn(top + 28));
    EXPECT_TRUE(inkIn(top + 56));
    EXPECT_FALSE(inkIn(top - 28));
    EXPECT_FALSE(inkIn(0));
}

TEST(DateTimePicker, TitleTimeAndDateTime)
{
    LxDateTimeWidget picker;
    EXPECT_EQ(picker.objectName(), QStringLiteral("DataTimeWidget"));
    EXPECT_EQ(timeText(&picker), QStringLiteral("00:00:00"));
    auto* calendar = part<QCalendarWidget>(&picker, "calendar");
    ASSERT_NE(calendar, nullptr);
    EXPECT_FALSE(calendar->isNavigationBarVisible());
    EXPECT_EQ(calendar->verticalHeaderFormat(), QCalendarWidget::NoVerticalHeader);

    QSignalSpy changed(&picker, &LxDateTimeWidget::dateTimeChanged);
    picker.setDateTime(QDateTime(QDate(2024, 5, 17), QTime(8, 5, 9)));
    // Each wheel announces, and so do the new selection and the new page.
    EXPECT_EQ(changed.count(), 5);
    EXPECT_EQ(timeText(&picker), QStringLiteral("08:05:09"));
    EXPECT_EQ(picker.getDateTime(), QDateTime(QDate(2024, 5, 17), QTime(8, 5, 9), Qt::LocalTime));
    auto* title = part<QLabel>(&picker, "titleLabel");
    EXPECT_EQ(title->text(), QStringLiteral("2024Year 5Month"));

    // The navigation buttons turn the page, not the selection.
    part<QPushButton>(&picker, "previousYearButton")->click();
    EXPECT_EQ(title->text(), QStringLiteral("2023Year 5Month"));
    part<QPushButton>(&picker, "nextMonthButton")->click();
    EXPECT_EQ(title->text(), QStringLiteral("2023Year 6Month"));
    EXPECT_EQ(calendar->selectedDate(), QDate(2024, 5, 17));

    // An open picker follows a change of language.
    QTranslator translator;
    ASSERT_TRUE(translator.load(QStringLiteral(":/translations/LxCommonGUI_zh_CN.qm")));
    QCoreApplication::installTranslator(&translator);
    QApplication::processEvents();
    EXPECT_EQ(title->text(), QStringLiteral("2023年 6月"));
    QCoreApplication::removeTranslator(&translator);
    QApplication::processEvents();
    EXPECT_EQ(title->text(), QStringLiteral("2023Year 6Month"));

    // A leap day, and an invalid value that puts the wheels at 0 and keeps the date.
    picker.setDateTime(QDateTime(QDate(2024, 2, 29), QTime(8, 5, 9)));
    EXPECT_EQ(picker.getDateTime(), QDateTime(QDate(2024, 2, 29), QTime(8, 5, 9), Qt::LocalTime));
    picker.setDateTime(QDateTime());
    EXPECT_EQ(picker.getDateTime(), QDateTime(QDate(2024, 2, 29), QTime(0, 0, 0), Qt::LocalTime));
    EXPECT_EQ(timeText(&picker), QStringLiteral("00:00:00"));
}

namespace {

struct FieldScene {
    FieldScene()
    {
        field = new LxDateTimeLineEdit(&host);
        field->setGeometry(20, 20, 200, 30);
        // Tall enough for the picker under the field.
        host.resize(600, 400);
        d = lxtest::privateOf<LxDateTimeLineEditPrivate>(*field);
    }
    WheelWidget* wheel(const char* name) const { return part<WheelWidget>(d->picker, name); }
    QCalendarWidget* calendar() const { return part<QCalendarWidget>(d->picker, "calendar"); }

    QWidget host;
    LxDateTimeLineEdit* field;
    LxDateTimeLineEditPrivate* d;
};

} // namespace

TEST(DateTimeLineEdit, TextFollowsThePicker)
{
    FieldScene scene;
    EXPECT_TRUE(scene.field->text().isEmpty());
    EXPECT_TRUE(scene.field->property("LxLineEdit").toBool());
    EXPECT_EQ(scene.field->getDateTime(), QDateTime(QDate::currentDate(), QTime(0, 0), Qt::LocalTime));
    QSignalSpy changed(scene.field, &LxDateTimeLineEdit::dateTimeChanged);
    const QDateTime value(QDate(2024, 2, 29), QTime(8, 5, 9));
    scene.field->setDateTime(value);
    EXPECT_EQ(scene.field->text(), QStringLiteral("2024-02-29 08:05:09"));
    ASSERT_GE(changed.count(), 3);
    EXPECT_EQ(changed.last().at(0).toDateTime(), value);
    scene.field->setLocale(QLocale(QLocale::Chinese, QLocale::China));
    EXPECT_EQ(scene.field->locale(), QLocale(QLocale::Chinese, QLocale::China));
}

// A press of any button opens the picker under the field and re-reads the text typed by hand.
TEST(DateTimeLineEdit, PressReReadsTheTextAndOpensThePicker)
{
    const struct {
        Qt::MouseButton button;
        const char* typed;
        QDate date;
        QTime time;
        const char* text;
    } cases[] = {
        {Qt::LeftButton, "2023-12-31 23:59:58", {2023, 12, 31}, {23, 59, 58}, "2023-12-31 23:59:58"},
        {Qt::RightButton, "2023-12-31 23:59:58", {2023, 12, 31}, {23, 59, 58}, "2023-12-31 23:59:58"},
        // Text that is no date-time: the wheels go to 0, the date stays, the text is written anew.
        {Qt::LeftButton, "2023-02-30 10:00:00", {2024, 2, 29}, {0, 0, 0}, "2024-02-29 00:00:00"},
        {Qt::LeftButton, "", {2024, 2, 29}, {0, 0, 0}, "2024-02-29 00:00:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        FieldScene scene;
        scene.field->setDateTime(QDateTime(QDate(2024, 2, 29), QTime(8, 5, 9)));
        ASSERT_TRUE(lxtest::showAndWait(scene.host));
        scene.field->setText(QLatin1String(c.typed));
        // A text in the format is the value at once; one that is no date-time leaves the value as it was.
        EXPECT_EQ(scene.field->getDateTime().time(), c.date.year() == 2023 ? c.time : QTime(8, 5, 9));
        QTest::mousePress(scene.field, c.button, {}, QPoint(50, 15));
        QTest::mouseRelease(scene.field, c.button, {}, QPoint(50, 15));
        ASSERT_TRUE(scene.d->popup->isVisible());
        EXPECT_EQ(scene.d->popup->pos(), scene.field->mapToGlobal(QPoint(-5, 25)));
        EXPECT_EQ(scene.calendar()->selectedDate(), c.date);
        EXPECT_EQ(scene.wheel("hourWheel")->value(), c.time.hour());
        EXPECT_EQ(scene.wheel("minuteWheel")->value(), c.time.minute());
        EXPECT_EQ(scene.wheel("secondWheel")->value(), c.time.second());
        EXPECT_EQ(scene.field->text(), QLatin1String(c.text));
        scene.d->popup->close();
    }
}

// With the picker open, one wheel step toward the user over the seconds adds one second to the text and announces
// it once; a press outside closes the picker.
TEST(DateTimeLineEdit, WheelStepInTheOpenPickerRewritesTheText)
{
    FieldScene scene;
    scene.field->setDateTime(QDateTime(QDate(2024, 2, 29), QTime(8, 5, 9)));
    ASSERT_TRUE(lxtest::showAndWait(scene.host));
    QTest::mouseClick(scene.field, Qt::LeftButton, {}, QPoint(50, 15));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(scene.d->popup));
    QSignalSpy changed(scene.field, &LxDateTimeLineEdit::dateTimeChanged);
    WheelWidget* seconds = scene.wheel("secondWheel");
    lxtest::wheel(seconds, QPoint(30, 30), QPoint(0, -120));
    EXPECT_EQ(scene.field->text(), QStringLiteral("2024-02-29 08:05:10"));
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toDateTime(), QDateTime(QDate(2024, 2, 29), QTime(8, 5, 10), Qt::LocalTime));
    QTest::mouseClick(&scene.host, Qt::LeftButton, {}, QPoint(280, 10));
    EXPECT_FALSE(scene.d->popup->isVisible());
}

// Typed text is the field's value as soon as it writes a date-time in the format, where the picker took it up only
// at the next press and a Save in between stored the picker's old value; a text that writes none stays as typed,
// refused with the reason (while typing once it is as long as the format, else when the entry ends), and the value
// stays the last one the field held.
TEST(DateTimeLineEdit, TypedTextIsTheValueOrRefused)
{
    const QDateTime before(QDate(2024, 2, 29), QTime(8, 5, 9));
    const QString reason = QStringLiteral("Enter a date and time as yyyy-MM-dd hh:mm:ss.");
    const struct {
        const char* typed;
        QDateTime value;
        bool markedWhileTyping;
        bool refused;
    } cases[] = {
        {"2025-01-01 08:00:00", QDateTime(QDate(2025, 1, 1), QTime(8, 0, 0)), false, false},
        {"1999-12-31 23:59:59", QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59)), false, false},
        {"2025-13-01 08:00:00", before, true, true},
        {"2023-02-30 10:00:00", before, true, true},
        {"2025-01-01 24:00:00", before, true, true},
        {"2025-01-01", before, false, true},
        {"", before, false, true},
        {"tomorrow at eight", before, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        FieldScene scene;
        auto* other = new QLineEdit(&scene.host);
        other->setGeometry(20, 60, 100, 30);
        scene.field->setDateTime(before);
        ASSERT_TRUE(lxtest::showActive(scene.host));
        scene.field->setFocus(Qt::MouseFocusReason);
        QSignalSpy changed(scene.field, &LxDateTimeLineEdit::dateTimeChanged);
        scene.field->selectAll();
        QTest::keyClick(scene.field, Qt::Key_Backspace);
        QTest::keyClicks(scene.field, QLatin1String(c.typed));
        EXPECT_EQ(scene.field->text(), QLatin1String(c.typed));
        EXPECT_EQ(isInputRefused(scene.field), c.markedWhileTyping);
        EXPECT_EQ(scene.field->getDateTime(), c.value);
        other->setFocus(Qt::MouseFocusReason);
        EXPECT_EQ(scene.field->text(), QLatin1String(c.typed));
        EXPECT_EQ(isInputRefused(scene.field), c.refused);
        EXPECT_EQ(scene.field->getDateTime(), c.value);
        if (c.refused) {
            EXPECT_EQ(inputRefusedReason(scene.field), reason);
            EXPECT_EQ(QToolTip::text(), reason);
            EXPECT_TRUE(changed.isEmpty());
        } else {
            // The value typed is announced once, as a change in the picker is.
            ASSERT_EQ(changed.count(), 1);
            EXPECT_EQ(changed.at(0).at(0).toDateTime(), c.value);
            EXPECT_EQ(scene.calendar()->selectedDate(), c.value.date());
            EXPECT_EQ(scene.wheel("hourWheel")->value(), c.value.time().hour());
        }
        QToolTip::hideText();
    }
}

// The picker hangs under the field, unless it would reach past the bottom of the field's window there (a dialog's
// buttons, which it covered) and the screen has room for it above the field.
TEST(DateTimeLineEdit, PickerOpensAboveTheFieldWhereUnderItWouldCoverTheWindowsBottom)
{
    const QSize picker(500, 240);
    const QRect screen(0, 0, 1280, 1024);
    const struct {
        const char* what;
        QRect field, window;
        QPoint expected;
    } cases[] = {
        {"room under it in the window", {400, 300, 230, 30}, {200, 200, 700, 500}, {395, 325}},
        {"just room under it", {400, 300, 230, 30}, {200, 200, 700, 365}, {395, 325}},
        {"the window's bottom under it", {400, 450, 230, 30}, {200, 350, 430, 250}, {395, 215}},
        {"no room above it either", {400, 100, 230, 30}, {200, 20, 430, 250}, {395, 125}},
        {"just room above it", {400, 235, 230, 30}, {200, 150, 430, 250}, {395, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(LxDateTimeLineEditPrivate::popupPosition(c.field, picker, c.window, screen), c.expected);
    }
}

// Escape closes the open picker, whether the field or the picker has the keyboard.
TEST(DateTimeLineEdit, EscapeClosesThePicker)
{
    for (const bool inPicker : {false, true}) {
        SCOPED_TRACE(inPicker ? "in the picker" : "in the field");
        FieldScene scene;
        scene.field->setDateTime(QDateTime(QDate(2024, 2, 29), QTime(8, 5, 9)));
        ASSERT_TRUE(lxtest::showActive(scene.host));
        scene.field->setFocus(Qt::MouseFocusReason);
        QTest::mouseClick(scene.field, Qt::LeftButton, {}, QPoint(50, 15));
        ASSERT_TRUE(scene.d->popup->isVisible());
        if (inPicker)
            QTest::keyClick(scene.calendar()->focusProxy() ? scene.calendar()->focusProxy() : scene.calendar(),
                            Qt::Key_Escape);
        else
            QTest::keyClick(scene.field, Qt::Key_Escape);
        EXPECT_FALSE(scene.d->popup->isVisible());
        EXPECT_EQ(scene.field->text(), QStringLiteral("2024-02-29 08:05:09"));
    }
}
