// The grade-threshold popup over an in-memory reader: the rows each kind of parameter shows and what they read,
// which feature each row writes, the restore button's judgement within the tolerance, a refused write, the restore
// of one parameter, and hiding when the user turns to another window.
#include "CodeQualityTestSupport.h"

#include "ScoreWidget.h"

#include <LxCommonGUI/LxDoubleSpinBox.h>

#include <QLabel>
#include <QSignalSpy>
#include <QToolTip>

#include <gtest/gtest.h>

#include <cmath>

using cqtest::OpenReader;

namespace {

struct Popup {
    ScoreWidget widget;
    QPushButton* restore = widget.findChild<QPushButton*>(QStringLiteral("pushButton_sub1"));

    QWidget* container(int row) const
    {
        return widget.findChild<QWidget*>(row == 1 ? QStringLiteral("widget") : QStringLiteral("widget_%1").arg(row));
    }
    QString levelText(int row) const
    {
        return widget
            .findChild<QLabel*>(row == 1 ? QStringLiteral("label") : QStringLiteral("label_%1").arg(2 * row - 1))
            ->text();
    }
    QString comparatorText(int row) const
    {
        return widget.findChild<QLabel*>(QStringLiteral("label_%1").arg(2 * row))->text();
    }
    QDoubleSpinBox* threshold(int row) const
    {
        return widget.findChild<QDoubleSpinBox*>(row == 1 ? QStringLiteral("doubleSpinBox")
                                                          : QStringLiteral("doubleSpinBox_%1").arg(row));
    }
    // The visible rows as "row:level comparator".
    QStringList shownRows() const
    {
        QStringList rows;
        for (int row = 1; row <= 5; ++row)
            if (!container(row)->isHidden())
                rows << QStringLiteral("%1:%2 %3").arg(row).arg(levelText(row), comparatorText(row));
        return rows;
    }
    bool buttonRowShown() const { return !widget.findChild<QWidget*>(QStringLiteral("widget_6"))->isHidden(); }
};

QStringList features(const char* stem, const char* letters)
{
    QStringList names;
    for (const char* c = letters; *c; ++c)
        names << QLatin1String(stem) + QLatin1Char(*c);
    return names;
}

} // namespace

// Which rows a parameter shows, labelled how, and which thresholds it reads; nothing is written.
TEST(ScoreWidget, ArrangesTheRowsOfEachKindOfParameter)
{
    OpenReader r;
    const struct {
        int id;
        QStringList rows;
        QStringList reads;
        bool buttonRow;
    } cases[] = {
        {2,
         {"1:Level A >=", "2:Level B >=", "3:Level C >=", "4:Level D >=", "5:Level F <"},
         features("BarcodeQuality15416Decode", "ABCDF"),
         true},
        {5, {"1:Level A <=", "5:Level F >"}, features("BarcodeQuality15416MinimalReflectance", "AF"), true},
        {6, {"1:Level A >=", "5:Level F <"}, features("BarcodeQuality15416MinimalEdgeContrast", "AF"), true},
        {10,
         {"1:Level A <=", "2:Level B <=", "3:Level C <=", "4:Level D <=", "5:Level F >"},
         features("BarcodeQuality15416Defects", "ABCDF"),
         true},
        {12, {"1:Level A >="}, features("QRcodeQuality15415Decode", "A"), true},
        {52, {"1:Level A <", "5:Level F >="}, features("DMcodeQualityAS9132QuietZone", "PF"), true},
        {53, {"1:Level A >", "5:Level F <="}, features("DMcodeQualityAS9132SymbolContrast", "PF"), true},
        {54, {"1:Level A <=", "5:Level F >"}, features("DMcodeQualityAS9132AngularDistortion", "PF"), true},
        {55, {"1:Level A >=", "2:Level A <="}, features("DMcodeQualityAS9132ModuleFill", "PF"), true},
        {61,
         {"1:|Level A| <=", "2:|Level B| <=", "3:|Level C| <=", "4:|Level D| <=", "5:|Level F| >"},
         features("DMcodeQuality16022PrintGrowthHorizontal", "ABCDF"),
         true},
        {3, {}, {}, false},
        {21, {"1:Level A >=", "2:Level B >=", "3:Level C >=", "4:Level D >=", "5:Level F <"}, {}, true},
        {99, {"1:Level A >=", "2:Level B >=", "3:Level C >=", "4:Level D >=", "5:Level F <"}, {}, true},
    };
    for (const auto& c : cases) {
        Popup popup;
        popup.widget.setIDevice(r.device);
        r.reader.clearLog();
        popup.widget.setScoreIndex(c.id);
        EXPECT_EQ(popup.shownRows(), c.rows) << c.id;
        EXPECT_EQ(r.reads(), c.reads) << c.id;
        EXPECT_EQ(popup.buttonRowShown(), c.buttonRow) << c.id;
        EXPECT_TRUE(r.reader.writes().isEmpty()) << c.id;
        EXPECT_EQ(popup.widget.scoreIndex(), c.id);
        if (c.buttonRow) {
            EXPECT_EQ(popup.restore->text(), QStringLiteral("Already set default")) << c.id;
            EXPECT_FALSE(popup.restore->isEnabled()) << c.id;
        }
    }
}

// One parameter after another: rows, labels and comparators of the first do not stay.
TEST(ScoreWidget, ANewParameterTakesBackTheRowsOfTheLast)
{
    OpenReader r;
    Popup popup;
    popup.widget.setIDevice(r.device);
    popup.widget.setScoreIndex(5);
    popup.widget.setScoreIndex(2);
    EXPECT_EQ(popup.shownRows(),
              QStringList({"1:Level A >=", "2:Level B >=", "3:Level C >=", "4:Level D >=", "5:Level F <"}));
    popup.widget.setScoreIndex(61);
    popup.widget.setScoreIndex(10);
    EXPECT_EQ(popup.shownRows(),
              QStringList({"1:Level A <=", "2:Level B <=", "3:Level C <=", "4:Level D <=", "5:Level F >"}));
    EXPECT_EQ(popup.threshold(1)->value(), 0.15);
    EXPECT_EQ(popup.threshold(4)->value(), 0.3);
}

// A row writes the threshold it shows, as the nearest float, then judges the restore button on every level of the
// parameter; a row without a level writes nothing.
TEST(ScoreWidget, EachRowWritesItsOwnThreshold)
{
    OpenReader r;
    // Each value keeps the standard's order against the defaults of the other levels.
    const struct {
        int id;
        int row;
        const char* written;
        double value;
    } cases[] = {{2, 5, "BarcodeQuality15416DecodeF", 0.3},
                 {2, 3, "BarcodeQuality15416DecodeC", 1},
                 {55, 1, "DMcodeQualityAS9132ModuleFillP", 0.3},
                 {55, 2, "DMcodeQualityAS9132ModuleFillF", 1.2},
                 {55, 5, nullptr, 0.3},
                 {52, 1, "DMcodeQualityAS9132QuietZoneP", 0.3},
                 {52, 5, "DMcodeQualityAS9132QuietZoneF", 1.5},
                 {52, 3, nullptr, 0.3},
                 {12, 1, "QRcodeQuality15415DecodeA", 0.3},
                 {12, 2, nullptr, 0.3},
                 {5, 1, "BarcodeQuality15416MinimalReflectanceA", 0.3},
                 {5, 5, "BarcodeQuality15416MinimalReflectanceF", 0.7},
                 {5, 2, nullptr, 0.3},
                 {8, 1, nullptr, 0.3},
                 {21, 1, nullptr, 0.3}};
    for (const auto& c : cases) {
        Popup popup;
        popup.widget.setIDevice(r.device);
        popup.widget.setScoreIndex(c.id);
        r.reader.clearLog();
        popup.threshold(c.row)->setValue(c.value);
        const QStringList expected =
            c.written ? QStringList{QLatin1String(c.written) + QLatin1Char('=') + QString::number(c.value)}
                      : QStringList();
        EXPECT_EQ(r.writeAttempts(), expected) << c.id << " row " << c.row;
        if (!c.written)
            continue;
        EXPECT_EQ(r.reader.value(QLatin1String(c.written)).toDouble(), double(float(c.value))) << c.id;
        EXPECT_EQ(popup.restore->text(), QStringLiteral("Restore default")) << c.id;
        EXPECT_TRUE(popup.restore->isEnabled()) << c.id;
    }

    // The judgement after an edit reads every level, also past the first that differs.
    OpenReader fresh;
    Popup popup;
    popup.widget.setIDevice(fresh.device);
    fresh.reader.setValue("BarcodeQuality15416DecodeA", 3.0);
    popup.widget.setScoreIndex(2);
    fresh.reader.clearLog();
    popup.threshold(2)->setValue(2.0);
    EXPECT_EQ(fresh.calls("getFloat"), features("BarcodeQuality15416Decode", "ABCDF"));
    // Back at the default: the button follows.
    fresh.reader.setValue("BarcodeQuality15416DecodeA", 3.45);
    popup.threshold(2)->setValue(2.45);
    EXPECT_EQ(popup.restore->text(), QStringLiteral("Already set default"));
    EXPECT_FALSE(popup.restore->isEnabled());
}

// Typing writes the value once the entry ends, not the values on the way to it; an entry the box refuses writes
// nothing at all.
TEST(ScoreWidget, TypingWritesTheValueWhenTheEntryEnds)
{
    OpenReader r;
    Popup popup;
    popup.widget.setIDevice(r.device);
    popup.widget.setScoreIndex(7);
    popup.widget.show();
    QApplication::setActiveWindow(&popup.widget);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&popup.widget));
    QDoubleSpinBox* threshold = popup.threshold(1);
    threshold->setFocus();
    threshold->selectAll();
    r.reader.clearLog();
    QTest::keyClicks(threshold, QStringLiteral("1.5"));
    EXPECT_TRUE(r.writeAttempts().isEmpty());
    QTest::keyClick(threshold, Qt::Key_Return);
    EXPECT_EQ(r.writeAttempts(), QStringList({"BarcodeQuality15416ModulationA=1.5"}));

    r.reader.clearLog();
    threshold->selectAll();
    QTest::keyClicks(threshold, QStringLiteral("100000"));
    QTest::keyClick(threshold, Qt::Key_Return);
    EXPECT_EQ(threshold->text(), QStringLiteral("100000"));
    EXPECT_TRUE(r.writeAttempts().isEmpty());
}

// Within 0.0001 of its default a threshold counts as at its default; the row shows two decimals, the button judges
// the value read.
TEST(ScoreWidget, JudgesTheReadersValuesWithinTheTolerance)
{
    const struct {
        const char* name;
        int row;
        double value;
        bool atDefault;
        double shown;
    } cases[] = {{"BarcodeQuality15416DecodeC", 3, 1.45005, true, 1.45},
                 {"BarcodeQuality15416DecodeC", 3, 1.44995, true, 1.45},
                 {"BarcodeQuality15416DecodeC", 3, 1.4502, false, 1.45},
                 {"BarcodeQuality15416DecodeD", 4, 0.451, false, 0.45},
                 {"BarcodeQuality15416DecodeF", 5, std::nan(""), false, std::nan("")}};
    for (const auto& c : cases) {
        OpenReader r;
        r.reader.setValue(QLatin1String(c.name), c.value);
        Popup popup;
        popup.widget.setIDevice(r.device);
        popup.widget.setScoreIndex(2);
        EXPECT_EQ(popup.restore->isEnabled(), !c.atDefault) << c.name << " " << c.value;
        EXPECT_EQ(popup.restore->text(),
                  c.atDefault ? QStringLiteral("Already set default") : QStringLiteral("Restore default"))
            << c.value;
        if (!std::isnan(c.shown)) {
            EXPECT_DOUBLE_EQ(popup.threshold(c.row)->value(), c.shown) << c.value;
        }
    }
}

// Without a reader, or with reads that fail, every level shows and counts as its default.
TEST(ScoreWidget, ShowsDefaultsWhereNothingCanBeRead)
{
    Popup popup;
    popup.widget.setScoreIndex(53);
    EXPECT_EQ(popup.threshold(1)->value(), 0.2);
    EXPECT_EQ(popup.threshold(5)->value(), 0.2);
    EXPECT_EQ(popup.restore->text(), QStringLiteral("Already set default"));
    popup.threshold(1)->setValue(0.5);
    EXPECT_EQ(popup.restore->text(), QStringLiteral("Already set default"));
    EXPECT_FALSE(popup.restore->isEnabled());

    OpenReader r;
    r.reader.setValue("DMcodeQualityAS9132AngularDistortionP", 5.0);
    r.reader.failReads("DMcodeQualityAS9132AngularDistortionP", qeltest::ReaderCode::NotReadable);
    popup.widget.setIDevice(r.device);
    popup.widget.setScoreIndex(54);
    EXPECT_EQ(popup.threshold(1)->value(), 7.0);
    EXPECT_FALSE(popup.restore->isEnabled());
}

// A value the reader refuses does not stay in the row: it shows what is in force again, judged anew, and the
// refusal is logged with the feature and the code.
TEST(ScoreWidget, ARefusedValueGivesWayToTheReadersValue)
{
    OpenReader r;
    r.reader.setValue("QRcodeQuality29158CellContrastB", 0.3);
    r.reader.failWrites("QRcodeQuality29158CellContrastB", qeltest::ReaderCode::NotWritable);
    Popup popup;
    popup.widget.setIDevice(r.device);
    popup.widget.setScoreIndex(35);
    cqtest::ShownLog log;
    popup.threshold(2)->setValue(0.25);
    EXPECT_EQ(popup.threshold(2)->value(), 0.3);
    EXPECT_EQ(popup.restore->text(), QStringLiteral("Restore default"));
    ASSERT_EQ(log.lines.size(), 1);
    EXPECT_TRUE(log.lines[0].contains(QStringLiteral("QRcodeQuality29158CellContrastB")));
    EXPECT_TRUE(log.lines[0].contains(QString::number(qeltest::ReaderCode::NotWritable)));
}

// The restore writes each default of the parameter once, in level order, shows it in its row and judges the button
// once at the end: also where a row showed the default already while the reader held another value.
TEST(ScoreWidget, RestoresTheDefaultsOfOneParameter)
{
    const struct {
        int id;
        QStringList writes;
        QMap<int, double> rows;
    } cases[] = {
        {2,
         {"BarcodeQuality15416DecodeA=3.45", "BarcodeQuality15416DecodeB=2.45", "BarcodeQuality15416DecodeC=1.45",
          "BarcodeQuality15416DecodeD=0.45", "BarcodeQuality15416DecodeF=0.45"},
         {{1, 3.45}, {2, 2.45}, {3, 1.45}, {4, 0.45}, {5, 0.45}}},
        {55,
         {"DMcodeQualityAS9132ModuleFillP=0.6", "DMcodeQualityAS9132ModuleFillF=1.05"},
         {{1, 0.6}, {2, 1.05}, {5, 9.5}}},
        {12, {"QRcodeQuality15415DecodeA=0"}, {{1, 0.0}, {2, 9.5}}},
        {5,
         {"BarcodeQuality15416MinimalReflectanceA=0.5", "BarcodeQuality15416MinimalReflectanceF=0.5"},
         {{1, 0.5}, {2, 9.5}, {3, 9.5}, {4, 9.5}, {5, 0.5}}},
        {3, {}, {}},
        {21, {}, {}},
    };
    for (const auto& c : cases) {
        OpenReader r;
        // Off their defaults on the reader; one (D of id 2) only in a way the row cannot show.
        r.reader.setValue("BarcodeQuality15416DecodeA", 3.0);
        r.reader.setValue("BarcodeQuality15416DecodeD", 0.451);
        r.reader.setValue("DMcodeQualityAS9132ModuleFillF", 2.0);
        r.reader.setValue("QRcodeQuality15415DecodeA", 0.5);
        r.reader.setValue("BarcodeQuality15416MinimalReflectanceF", 0.7);
        Popup popup;
        popup.widget.setIDevice(r.device);
        for (int row = 1; row <= 5; ++row)
            popup.threshold(row)->setValue(9.5); // before any parameter: writes nothing
        popup.widget.setScoreIndex(c.id);
        r.reader.clearLog();
        QTest::mouseClick(popup.restore, Qt::LeftButton);
        EXPECT_EQ(r.writeAttempts(), c.writes) << c.id;
        for (auto it = c.rows.begin(); it != c.rows.end(); ++it)
            EXPECT_DOUBLE_EQ(popup.threshold(it.key())->value(), it.value()) << c.id << " row " << it.key();
        if (c.writes.isEmpty())
            continue;
        EXPECT_EQ(popup.restore->text(), QStringLiteral("Already set default")) << c.id;
        EXPECT_FALSE(popup.restore->isEnabled()) << c.id;
    }
}

TEST(ScoreWidget, ARestoreTheReaderRefusesShowsWhatItHolds)
{
    OpenReader r;
    r.reader.setValue("DMcodeQualityAS9132ModuleFillP", 0.8);
    r.reader.failWrites("DMcodeQualityAS9132ModuleFillP", qeltest::ReaderCode::NotWritable);
    Popup popup;
    popup.widget.setIDevice(r.device);
    popup.widget.setScoreIndex(55);
    QTest::mouseClick(popup.restore, Qt::LeftButton);
    EXPECT_EQ(r.writeAttempts(),
              QStringList({"DMcodeQualityAS9132ModuleFillP=0.6", "DMcodeQualityAS9132ModuleFillF=1.05"}));
    EXPECT_EQ(r.reader.writes().size(), 1);
    EXPECT_DOUBLE_EQ(popup.threshold(1)->value(), 0.8);
    EXPECT_EQ(popup.restore->text(), QStringLiteral("Restore default"));
    EXPECT_TRUE(popup.restore->isEnabled());
}

// The popup hides once the user turns to another window, by activating it or by a press into it, and reports the
// parameter it showed, once; becoming active reports nothing.
TEST(ScoreWidget, HidesAndReportsWhenTheUserTurnsElsewhere)
{
    OpenReader r;
    QWidget page;
    page.resize(300, 200);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    for (const bool byPress : {false, true}) {
        Popup popup;
        popup.widget.setIDevice(r.device);
        QSignalSpy hidden(&popup.widget, &ScoreWidget::scoreHideSignal);
        popup.widget.setScoreIndex(44);
        popup.widget.popUp(&page);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&popup.widget));
        EXPECT_EQ(hidden.count(), 0);
        if (byPress) {
            QTest::mousePress(&page, Qt::LeftButton, {}, QPoint(20, 20));
            QTest::mouseRelease(&page, Qt::LeftButton, {}, QPoint(20, 20));
        } else {
            page.activateWindow();
        }
        QTRY_VERIFY(!popup.widget.isVisible());
        QCoreApplication::processEvents();
        ASSERT_EQ(hidden.count(), 1) << (byPress ? "press" : "activation");
        EXPECT_EQ(hidden.at(0).at(0).toInt(), 44);
        // Presses into the popup itself keep it.
        popup.widget.popUp(&page);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&popup.widget));
        QTest::mouseClick(popup.threshold(1), Qt::LeftButton);
        EXPECT_TRUE(popup.widget.isVisible());
        EXPECT_EQ(hidden.count(), 1);
    }
}

// Thresholds out of the standard's order are refused with the reason and nothing is written, whether set by a
// step, typed and ended with Enter, or typed and left; on the way to a value in order, the typing still writes.
TEST(ScoreWidget, ThresholdsOutOfOrderAreRefused)
{
    const struct {
        const char* name;
        int id;
        int row;
        const char* typed; // typed over the row and ended by Enter; null: set without typing
        double set;        // the value set when nothing is typed
        bool refused;
        double shown;       // the row afterwards
        const char* reason; // the start of the reason
    } cases[] = {
        {"Symbol Contrast: B above A", 4, 2, "0.95", 0, true, 0.55, "Level B must be below Level A (0.70)"},
        {"Symbol Contrast: B below C", 4, 2, "0.3", 0, true, 0.55, "Level B must be above Level C (0.40)"},
        {"Symbol Contrast: B between", 4, 2, "0.6", 0, false, 0.6, ""},
        {"Symbol Contrast: past the range", 4, 2, "100000", 0, true, 0.55, "Enter a number from 0.00 to 99.99"},
        {"Symbol Contrast: F above D", 4, 5, nullptr, 0.25, true, 0.2, "Level F must not be above Level D (0.20)"},
        {"Symbol Contrast: F below D", 4, 5, "0.1", 0, false, 0.1, ""},
        {"Defects, less is better: A above B", 10, 1, "0.25", 0, true, 0.15, "Level A must be below Level B (0.20)"},
        {"Defects: D above F", 10, 4, nullptr, 0.35, true, 0.3, "Level D must not be above Level F (0.30)"},
        {"Minimal Reflectance pair: F below A", 5, 5, nullptr, 0.4, true, 0.5,
         "Level F must not be below Level A (0.50)"},
        // Both rows of the pass band carry the label "Level A": the message names them by row.
        {"Module Fill: fail under pass", 55, 2, nullptr, 0.5, true, 1.05,
         "Level A in row 2 must be above Level A in row 1 (0.60)"},
        {"Decode of a 2D standard has no neighbours", 12, 1, "5", 0, false, 5, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OpenReader r;
        Popup popup;
        popup.widget.setIDevice(r.device);
        popup.widget.setScoreIndex(c.id);
        popup.widget.show();
        QApplication::setActiveWindow(&popup.widget);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&popup.widget));
        QDoubleSpinBox* threshold = popup.threshold(c.row);
        r.reader.clearLog();
        if (c.typed) {
            threshold->setFocus();
            threshold->selectAll();
            QTest::keyClicks(threshold, QLatin1String(c.typed));
            QTest::keyClick(threshold, Qt::Key_Return);
        } else {
            threshold->setValue(c.set);
        }
        EXPECT_DOUBLE_EQ(threshold->value(), c.shown);
        if (c.refused) {
            EXPECT_TRUE(r.writeAttempts().isEmpty()) << r.writeAttempts().join(' ').toStdString();
            EXPECT_TRUE(QToolTip::text().startsWith(QLatin1String(c.reason))) << QToolTip::text().toStdString();
        } else {
            EXPECT_FALSE(r.writeAttempts().isEmpty());
        }
        QToolTip::hideText();
        popup.widget.hide();
    }
}
