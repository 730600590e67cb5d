// The date-time picker, its wheel columns and the field that opens it: wheel steps, the title and its language,
// the time text, the field re-reading its text on a press.
#include "GuiTestSupport.h"

#include "LxCommonGUI/LxDateTimeLineEdit.h"
#include "LxCommonGUI/LxPopupWidget.h"
#include "LxDateTimeLineEdit_p.h"
#include "LxDateTimeWidget.h"

#include <QCalendarWidget>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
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
        host.resize(300, 100);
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

// A press of any button opens the picker under the field and first re-reads the text typed by hand.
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
        // Not read before the press.
        EXPECT_EQ(scene.field->getDateTime().time(), QTime(8, 5, 9));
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
