// The three grading sub-pages over an in-memory reader, case by case from one table: their forms, the writes of a
// choice of standard, loads that write nothing whatever the reader answers, select-all, restore-all with its
// confirmation, the popup's hide, a language change and the level buttons.
#include "CodeQualityTestSupport.h"

#include "GradingRules.h"
#include "ScoreWidget.h"
#include "SubBarWidget.h"
#include "SubDmWidget.h"
#include "SubQrWidget.h"

#include <QCursor>
#include <QLabel>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QTranslator>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace cqtest;
using codequality::GradingSubPage;

namespace {

struct StandardCase {
    int index;     // in the standard combo
    QString panel; // object names
    QString selectAll;
    QString restore;
    QList<int> ids; // the panel's parameters, top to bottom
    QString stem;   // of its thresholds ("QRcodeQuality15415")
    int thresholds;
    QString probe; // one of its thresholds, with its default as written
    QString probeDefault;
};

struct PageCase {
    const char* name;
    std::function<GradingSubPage*()> make;
    QString combo;
    QString mode;
    QStringList items;
    QList<StandardCase> standards;
    // Per combo index, the writes after the mode.
    QList<QStringList> switches;
};

QList<int> range(int from, int to)
{
    QList<int> ids;
    for (int id = from; id <= to; ++id)
        ids << id;
    return ids;
}

const QList<PageCase>& pages()
{
    static const QList<PageCase> cases = {
        {"1D",
         [] { return new SubBarWidget; },
         "comboBox",
         "BarcodeQualityEnableMode",
         {"Not Enable", "ISO/IEC 15416"},
         {{1, "widget_2", "checkBox", "pushButton", range(2, 10), "BarcodeQuality15416", 29,
           "BarcodeQuality15416ModulationB", "0.6"}},
         {{"BarcodeEnable15416=0"}, {"BarcodeEnable15416=1"}}},
        {"QR",
         [] { return new SubQrWidget; },
         "comboBox_2",
         "QRcodeQualityEnableMode",
         {"Not Enable", "ISO/IEC 15415", "ISO/IEC TR 29158"},
         {{1, "widget_5", "checkBox_11", "pushButton_11", range(12, 20) << 32, "QRcodeQuality15415", 46,
           "QRcodeQuality15415SymbolContrastA", "0.7"},
          {2, "widget_10", "checkBox_33", "pushButton_33", range(34, 43), "QRcodeQuality29158", 46,
           "QRcodeQuality29158CellContrastA", "0.3"}},
         {{"QREnable15415=0", "MQREnable15415=0", "QREnable29158=0", "MQREnable29158=0"},
          {"QREnable15415=1", "MQREnable15415=1", "QREnable29158=0", "MQREnable29158=0"},
          {"QREnable15415=0", "MQREnable15415=0", "QREnable29158=1", "MQREnable29158=1"}}},
        {"Data Matrix",
         [] { return new SubDmWidget; },
         "comboBox_3",
         "DMcodeQualityEnableMode",
         {"Not Enable", "ISO/IEC 15415", "ISO/IEC TR 29158", "SAE AS 9132", "ISO/IEC 16022", "SEMI T10-0701"},
         {{1, "widget_8", "checkBox_21", "pushButton_21", range(22, 29), "DMcodeQuality15415", 36,
           "DMcodeQuality15415SymbolContrastA", "0.7"},
          {2, "widget_12", "checkBox_30", "pushButton_30", QList<int>{31} << range(44, 50), "DMcodeQuality29158", 36,
           "DMcodeQuality29158CellContrastA", "0.3"},
          {3, "widget_14", "checkBox_51", "pushButton_51", range(52, 55), "DMcodeQualityAS9132", 8,
           "DMcodeQualityAS9132SymbolContrastP", "0.2"},
          {4, "widget_16", "checkBox_56", "pushButton_56", range(57, 62), "DMcodeQuality16022", 26,
           "DMcodeQuality16022SymbolContrastA", "0.7"}},
         {{"DataMatrixEnable15415=0", "DataMatrixEnable29158=0", "DataMatrixEnableAS9132=0", "DataMatrixEnable16022=0",
           "DataMatrixEnableSEMIT10=0"},
          {"DataMatrixEnable15415=1", "DataMatrixEnable29158=0", "DataMatrixEnableAS9132=0", "DataMatrixEnable16022=0",
           "DataMatrixEnableSEMIT10=0"},
          {"DataMatrixEnable15415=0", "DataMatrixEnable29158=1", "DataMatrixEnableAS9132=0", "DataMatrixEnable16022=0",
           "DataMatrixEnableSEMIT10=0"},
          {"DataMatrixEnable15415=0", "DataMatrixEnable29158=0", "DataMatrixEnableAS9132=1", "DataMatrixEnable16022=0",
           "DataMatrixEnableSEMIT10=0"},
          {"DataMatrixEnable15415=0", "DataMatrixEnable29158=0", "DataMatrixEnableAS9132=0", "DataMatrixEnable16022=1",
           "DataMatrixEnableSEMIT10=0"},
          {"DataMatrixEnable15415=0", "DataMatrixEnable29158=0", "DataMatrixEnableAS9132=0", "DataMatrixEnable16022=0",
           "DataMatrixEnableSEMIT10=1"}}},
    };
    return cases;
}

// A sub-page bound to a fresh in-memory reader, shown so that visibility can be asked.
struct BoundPage {
    const PageCase& c;
    OpenReader r;
    std::unique_ptr<GradingSubPage> page;

    explicit BoundPage(const PageCase& pageCase, std::function<void(qeltest::InMemoryReader&)> prepare = {})
        : c(pageCase)
    {
        if (prepare)
            prepare(r.reader);
        page.reset(c.make());
        page->setIDevice(r.device);
        page->show();
        r.reader.clearLog();
    }
    QComboBox* combo() const { return child<QComboBox>(page.get(), c.combo); }
    QWidget* panel(const StandardCase& s) const { return child(page.get(), s.panel); }
    QStringList shownPanels() const
    {
        QStringList shown;
        for (const StandardCase& s : c.standards)
            if (panel(s)->isVisibleTo(page.get()))
                shown << s.panel;
        return shown;
    }
    QStringList thresholdReads(const StandardCase& s) const
    {
        QStringList reads;
        for (const QString& name : r.calls(QStringLiteral("getFloat")))
            if (name.startsWith(s.stem))
                reads << name;
        return reads;
    }
};

// The indicator of a box as its style draws it: the common check box's style sheet makes it 16 x 16, wherever the
// page keeps that sheet.
QSize indicatorSize(QCheckBox* box)
{
    box->ensurePolished();
    QStyleOptionButton option;
    option.initFrom(box);
    return box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box).size();
}

const StandardCase* standardAt(const PageCase& c, int index)
{
    for (const StandardCase& s : c.standards)
        if (s.index == index)
            return &s;
    return nullptr;
}

} // namespace

TEST(GradingSubPages, FormsCarryTheNamesSizesAndItems)
{
    for (const PageCase& c : pages()) {
        std::unique_ptr<GradingSubPage> page(c.make());
        page->resize(900, 2000);
        QComboBox* combo = child<QComboBox>(page.get(), c.combo);
        QStringList items;
        for (int i = 0; i < combo->count(); ++i)
            items << combo->itemText(i);
        EXPECT_EQ(items, c.items) << c.name;
        EXPECT_EQ(combo->currentIndex(), 0) << c.name;
        // 140 x 25, wider only where a standard's name would be cut.
        EXPECT_EQ(combo->minimumSize(), combo->maximumSize());
        EXPECT_EQ(combo->maximumHeight(), 25);
        EXPECT_GE(combo->maximumWidth(), 140);
        QStyleOptionComboBox option;
        option.initFrom(combo);
        option.rect = QRect(QPoint(), combo->maximumSize());
        const int field =
            combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo).width();
        for (const QString& item : c.items)
            EXPECT_LE(QFontMetrics(QApplication::font()).horizontalAdvance(item), field - 12) << item.toStdString();
        for (const StandardCase& s : c.standards) {
            EXPECT_TRUE(child(page.get(), s.panel)->isHidden()) << c.name << ": panels start hidden";
            QCheckBox* head = box(page.get(), s.selectAll);
            EXPECT_TRUE(head->isTristate()) << s.selectAll.toStdString();
            EXPECT_EQ(indicatorSize(head), QSize(16, 16)) << s.selectAll.toStdString();
            QPushButton* restore = button(page.get(), s.restore);
            EXPECT_EQ(restore->maximumSize(), QSize(140, 25));
            EXPECT_EQ(restore->text(), QStringLiteral("Restore all to default"));
            for (int id : s.ids) {
                EXPECT_FALSE(enableBox(page.get(), id)->isTristate()) << id;
                EXPECT_EQ(indicatorSize(enableBox(page.get(), id)), QSize(16, 16)) << id;
                QPushButton* level = levelButton(page.get(), id);
                EXPECT_TRUE(level->isCheckable() && level->isFlat()) << id;
                EXPECT_EQ(level->minimumSize(), QSize(25, 25)) << id;
                EXPECT_TRUE(level->styleSheet().contains(QLatin1String(":/clicked.png"))) << id;
            }
        }
        QSet<QString> names;
        for (const QObject* object : page->findChildren<QObject*>()) {
            if (object->objectName().isEmpty() || object->objectName().startsWith(QLatin1String("qt_")) ||
                object->objectName().startsWith(QLatin1String("Lx")))
                continue;
            EXPECT_FALSE(names.contains(object->objectName())) << c.name << ": " << object->objectName().toStdString();
            names.insert(object->objectName());
        }
        page->languageChangeSlot();
        EXPECT_EQ(combo->count(), c.items.size()) << c.name << ": the text step refills the combo";
    }
    // The pictures the level buttons name are in the library.
    EXPECT_FALSE(QPixmap(QStringLiteral(":/setClick.png")).isNull());
    EXPECT_EQ(QImage(QStringLiteral(":/clicked.png")).size(), QSize(16, 16));
    EXPECT_TRUE(QImage(QStringLiteral(":/clicked.png")).hasAlphaChannel());
    // The forms' irregular names.
    SubQrWidget qr;
    for (const char* name : {"label_69", "label_44", "horizontalLayout_41", "label_68"})
        EXPECT_NE(qr.findChild<QObject*>(QLatin1String(name)), nullptr) << name;
    EXPECT_EQ(button(&qr, QStringLiteral("pushButton_12"))->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    SubDmWidget dm;
    EXPECT_EQ(button(&dm, QStringLiteral("pushButton_57"))->maximumSize(), QSize(25, 16777215));
    for (const char* name : {"label_135", "label_136", "label_130", "label_132", "horizontalLayout_75"})
        EXPECT_NE(dm.findChild<QObject*>(QLatin1String(name)), nullptr) << name;
    EXPECT_EQ(child<QComboBox>(&dm, QStringLiteral("comboBox_3"))->maxVisibleItems(), 6);
    SubBarWidget bar;
    EXPECT_EQ(bar.findChild<QObject*>(QStringLiteral("horizontalLayout_7")), nullptr);
    EXPECT_EQ(child<QLabel>(&bar, QStringLiteral("label_22"))->maximumHeight(), 1);
}

// The restore buttons keep the form's 140 pixels while their text fits and grow with a text wider than that (a
// larger font, as a desktop may set), both texts, instead of cutting it at both ends.
TEST(GradingSubPages, RestoreButtonsShowTheirTextWhole)
{
    const QFont before = QApplication::font();
    for (const int pointSize : {0, 16}) {
        SCOPED_TRACE(pointSize);
        if (pointSize > 0) {
            QFont large = before;
            large.setPointSize(pointSize);
            QApplication::setFont(large);
        }
        for (const PageCase& c : pages()) {
            std::unique_ptr<GradingSubPage> page(c.make());
            for (const bool enabled : {true, false}) {
                for (const StandardCase& s : c.standards) {
                    QPushButton* restore = button(page.get(), s.restore);
                    restore->setEnabled(enabled);
                }
                page->languageChangeSlot();
                for (const StandardCase& s : c.standards) {
                    QPushButton* restore = button(page.get(), s.restore);
                    SCOPED_TRACE(restore->text().toStdString());
                    EXPECT_GE(restore->width(), restore->sizeHint().width()) << c.name;
                    EXPECT_GE(restore->width(), 140);
                    EXPECT_EQ(restore->height(), 25);
                }
            }
        }
    }
    QApplication::setFont(before);
}

// A choice writes the mode, then every standard switch in order; the chosen standard's panel alone shows. The QR
// and Data Matrix pages judge the chosen standard's restore button at once, the 1D page does not.
TEST(GradingSubPages, ChoosingAStandardWritesTheModeAndTheSwitches)
{
    for (const PageCase& c : pages()) {
        for (int index = 0; index < c.items.size(); ++index) {
            // The page starts on another standard, so that the choice is a change.
            BoundPage p(c, [&](qeltest::InMemoryReader& reader) { reader.setValue(c.mode, index == 0 ? 1 : 0); });
            p.combo()->setCurrentIndex(index);
            QStringList expected{c.mode + QLatin1Char('=') + QString::number(index)};
            expected << c.switches[index];
            EXPECT_EQ(p.r.writeAttempts(), expected) << c.name << " " << index;
            const StandardCase* s = standardAt(c, index);
            EXPECT_EQ(p.shownPanels(), s ? QStringList{s->panel} : QStringList()) << c.name << " " << index;
            if (s) {
                EXPECT_FALSE(p.thresholdReads(*s).isEmpty()) << c.name << " " << index;
            }
        }
    }
}

// The restore-all button of a standard chosen in the combo tells what the reader's thresholds hold, as on a page
// loaded on that standard (the next connection of the reader): "Already set default" with every threshold at its
// default, whatever the enable boxes hold, and "Restore all to default" with one that is not.
TEST(GradingSubPages, ChoosingAStandardShowsWhetherItsThresholdsAreAtTheirDefaults)
{
    for (const PageCase& c : pages()) {
        for (const StandardCase& s : c.standards) {
            for (bool atDefault : {true, false}) {
                const std::string what =
                    std::string(c.name) + " " + s.panel.toStdString() + (atDefault ? ", at default" : ", changed");
                auto prepare = [&](qeltest::InMemoryReader& reader) {
                    reader.setValue(c.mode, 0);
                    reader.setValue(QStringLiteral("%1Enable").arg(codequality::gradingParameter(s.ids.last())->stem),
                                    false);
                    if (!atDefault)
                        reader.setValue(s.probe, s.probeDefault.toFloat() + 0.05f);
                };
                BoundPage chosen(c, prepare);
                chosen.combo()->setCurrentIndex(s.index);
                QPushButton* restore = button(chosen.page.get(), s.restore);
                EXPECT_EQ(restore->text(), atDefault ? "Already set default" : "Restore all to default") << what;
                EXPECT_EQ(restore->isEnabled(), !atDefault) << what;

                BoundPage loaded(c, [&](qeltest::InMemoryReader& reader) {
                    prepare(reader);
                    reader.setValue(c.mode, s.index);
                });
                QPushButton* again = button(loaded.page.get(), s.restore);
                EXPECT_EQ(again->text(), restore->text()) << what;
                EXPECT_EQ(again->isEnabled(), restore->isEnabled()) << what;
            }
        }
    }
}

// Loading shows what the reader holds and writes nothing, whatever its mode, its access and its refusals.
TEST(GradingSubPages, LoadsWithoutWritingWhateverTheReaderAnswers)
{
    for (const PageCase& c : pages()) {
        const StandardCase& last = c.standards.back();
        const struct {
            const char* name;
            int mode;
            QelCamNodeAccessMode access;
            bool failReads;
            int expectedIndex; // -1: as it was (1 from the first load); a mode that cannot be read shows 0
            bool enabled;
        } cases[] = {
            {"first standard", 1, QelCam_NodeAccessMode_RW, false, 1, true},
            {"last standard", last.index, QelCam_NodeAccessMode_RW, false, last.index, true},
            {"none", 0, QelCam_NodeAccessMode_RW, false, 0, true},
            {"below the list", -1, QelCam_NodeAccessMode_RW, false, -1, true},
            {"past the list", int(c.items.size()), QelCam_NodeAccessMode_RW, false, -1, true},
            {"far past the list", INT_MAX, QelCam_NodeAccessMode_RW, false, -1, true},
            {"write only", 1, QelCam_NodeAccessMode_WO, false, 0, true},
            {"read only", 1, QelCam_NodeAccessMode_RO, false, 1, false},
            {"not available", 1, QelCam_NodeAccessMode_NA, false, 0, false},
            {"not implemented", 1, QelCam_NodeAccessMode_NI, false, 0, false},
            {"unknown", 1, QelCam_NodeAccessMode_Unknown, false, 0, false},
            {"cycle", 1, QelCam_NodeAccessMode_CycleDetect, false, 0, false},
            {"reads refused", 1, QelCam_NodeAccessMode_RW, true, 0, true},
        };
        for (const auto& l : cases) {
            OpenReader r;
            std::unique_ptr<GradingSubPage> page(c.make());
            page->show();
            // A first load on the first standard, then the case.
            r.reader.setValue(c.mode, 1);
            page->setIDevice(r.device);
            r.reader.setValue(c.mode, l.mode);
            r.reader.setAccess(c.mode, l.access);
            const int off = c.standards.front().ids.first();
            const QString offFeature =
                QStringLiteral("%1Enable").arg(QLatin1String(codequality::gradingParameter(off)->stem));
            r.reader.setValue(offFeature, false);
            if (l.failReads)
                for (const QString& name : QStringList{c.mode, offFeature})
                    r.reader.failReads(name, qeltest::ReaderCode::NotReadable);
            r.reader.clearLog();
            page->setIDevice(r.device);
            const QString what = QStringLiteral("%1, %2").arg(QLatin1String(c.name), QLatin1String(l.name));
            EXPECT_TRUE(r.reader.writes().isEmpty()) << what.toStdString();
            QComboBox* combo = child<QComboBox>(page.get(), c.combo);
            EXPECT_EQ(combo->currentIndex(), l.expectedIndex < 0 ? 1 : l.expectedIndex) << what.toStdString();
            EXPECT_EQ(combo->isEnabled(), l.enabled) << what.toStdString();
            for (const StandardCase& s : c.standards)
                EXPECT_EQ(child(page.get(), s.panel)->isEnabled(), l.enabled) << what.toStdString();
            // A refused enable read shows the parameter switched on.
            EXPECT_EQ(enableBox(page.get(), off)->isChecked(), l.failReads) << what.toStdString();
            EXPECT_EQ(box(page.get(), c.standards.front().selectAll)->checkState(),
                      l.failReads ? Qt::Checked : Qt::PartiallyChecked)
                << what.toStdString();
        }
    }
}

// Select-all: a click on the partly checked box switches every parameter on, writing only those that were off; the
// next click switches them all off. A single box moves the select-all box without writing it.
TEST(GradingSubPages, SelectAllSwitchesTheWholeStandard)
{
    for (const PageCase& c : pages()) {
        const StandardCase& s = c.standards.back();
        const int first = s.ids.first(), second = s.ids.at(1);
        const auto enable = [](int id) {
            return QLatin1String(codequality::gradingParameter(id)->stem) + QStringLiteral("Enable");
        };
        BoundPage p(c, [&](qeltest::InMemoryReader& reader) {
            reader.setValue(enable(first), false);
            reader.setValue(enable(second), false);
        });
        QCheckBox* head = box(p.page.get(), s.selectAll);
        ASSERT_EQ(head->checkState(), Qt::PartiallyChecked) << c.name;

        head->click();
        EXPECT_EQ(p.r.writeAttempts(), QStringList({enable(first) + "=1", enable(second) + "=1"})) << c.name;
        EXPECT_EQ(head->checkState(), Qt::Checked) << c.name;

        p.r.reader.clearLog();
        head->click();
        QStringList allOff;
        for (int id : s.ids) {
            allOff << enable(id) + "=0";
            EXPECT_FALSE(enableBox(p.page.get(), id)->isChecked()) << id;
        }
        EXPECT_EQ(p.r.writeAttempts(), allOff) << c.name;
        EXPECT_EQ(head->checkState(), Qt::Unchecked) << c.name;

        // One box at a time: the head follows, only the box writes.
        p.r.reader.clearLog();
        enableBox(p.page.get(), first)->click();
        EXPECT_EQ(head->checkState(), Qt::PartiallyChecked) << c.name;
        for (int id : s.ids.mid(1))
            enableBox(p.page.get(), id)->click();
        EXPECT_EQ(head->checkState(), Qt::Checked) << c.name;
        EXPECT_EQ(p.r.writeAttempts().size(), s.ids.size()) << c.name;
        enableBox(p.page.get(), first)->click();
        EXPECT_EQ(head->checkState(), Qt::PartiallyChecked) << c.name;
        EXPECT_EQ(p.r.writeAttempts().last(), enable(first) + "=0");
    }
}

// Restore all asks first; confirmed, it writes every threshold of its standard in catalogue order and then shows
// what the reader holds: at its defaults, or still off them where the reader refused a write.
TEST(GradingSubPages, RestoreAllWritesItsStandardAfterAConfirmation)
{
    for (const PageCase& c : pages()) {
        for (const StandardCase& s : c.standards) {
            const QString& changed = s.probe;
            BoundPage p(c, [&](qeltest::InMemoryReader& reader) {
                reader.setValue(c.mode, s.index);
                reader.setValue(changed, 0.9);
            });
            QPushButton* restore = button(p.page.get(), s.restore);
            ASSERT_TRUE(restore->isEnabled()) << s.restore.toStdString();
            EXPECT_EQ(restore->text(), QStringLiteral("Restore all to default"));

            const auto cancelled = qeltest::answerMessageBox(QStringLiteral("cancelButton"));
            restore->click();
            ASSERT_TRUE(cancelled->shown);
            EXPECT_EQ(cancelled->title, QStringLiteral("Info"));
            EXPECT_EQ(cancelled->text,
                      QStringLiteral("All sub-item level settings will be restored. Do you want to continue?"));
            EXPECT_EQ(cancelled->buttons, QStringList({"Confirm", "Cancel"}));
            EXPECT_TRUE(p.r.writeAttempts().isEmpty()) << "cancelled";
            EXPECT_TRUE(restore->isEnabled());

            const auto confirmed = qeltest::answerMessageBox(QStringLiteral("confirmButton"));
            restore->click();
            ASSERT_TRUE(confirmed->shown);
            const QStringList writes = p.r.writeAttempts();
            EXPECT_EQ(writes.size(), s.thresholds) << s.restore.toStdString();
            for (const QString& w : writes)
                EXPECT_TRUE(w.startsWith(s.stem)) << w.toStdString();
            EXPECT_TRUE(writes.contains(changed + QLatin1Char('=') + s.probeDefault)) << changed.toStdString();
            EXPECT_EQ(restore->text(), QStringLiteral("Already set default")) << s.restore.toStdString();
            EXPECT_FALSE(restore->isEnabled());

            // A reader that refuses a write keeps the button offering the restore, and the refusal is logged.
            p.r.reader.setValue(changed, 0.9);
            p.r.reader.failWrites(changed, qeltest::ReaderCode::NotWritable);
            p.page->scoreHideRefresh(s.ids.first());
            ASSERT_TRUE(restore->isEnabled());
            ShownLog log;
            const auto refused = qeltest::answerMessageBox(QStringLiteral("confirmButton"));
            restore->click();
            ASSERT_TRUE(refused->shown);
            EXPECT_EQ(restore->text(), QStringLiteral("Restore all to default")) << s.restore.toStdString();
            EXPECT_TRUE(restore->isEnabled());
            ASSERT_EQ(log.lines.size(), 1);
            EXPECT_TRUE(log.lines[0].contains(changed));
        }
    }
    // The 1D order, level by level.
    BoundPage p(pages().front(), [](qeltest::InMemoryReader& reader) {
        reader.setValue("BarcodeQualityEnableMode", 1);
        reader.setValue("BarcodeQuality15416DefectsF", 0.5);
    });
    const auto confirmed = qeltest::answerMessageBox(QStringLiteral("confirmButton"));
    button(p.page.get(), QStringLiteral("pushButton"))->click();
    ASSERT_TRUE(confirmed->shown);
    const QStringList writes = p.r.writeAttempts();
    ASSERT_EQ(writes.size(), 29);
    EXPECT_EQ(writes.first(), QStringLiteral("BarcodeQuality15416DecodeA=3.45"));
    EXPECT_EQ(writes.at(5), QStringLiteral("BarcodeQuality15416SymbolContrastA=0.7"));
    EXPECT_EQ(writes.at(10), QStringLiteral("BarcodeQuality15416MinimalReflectanceA=0.5"));
    EXPECT_EQ(writes.last(), QStringLiteral("BarcodeQuality15416DefectsF=0.3"));
}

// The page may go while its confirmation waits (its reader lost, its tab closed): nothing is written then.
TEST(GradingSubPages, APageGoneDuringTheConfirmationWritesNothing)
{
    OpenReader r;
    r.reader.setValue("QRcodeQualityEnableMode", 2);
    r.reader.setValue("QRcodeQuality29158CellContrastA", 0.9);
    QPointer<SubQrWidget> page = new SubQrWidget;
    page->setIDevice(r.device);
    r.reader.clearLog();
    const auto confirmed = qeltest::answerMessageBox({}, [&](QWidget* box) {
        delete page.data();
        QTest::mouseClick(box->findChild<QPushButton*>(QStringLiteral("confirmButton")), Qt::LeftButton);
    });
    button(page, QStringLiteral("pushButton_33"))->click();
    EXPECT_TRUE(confirmed->shown);
    EXPECT_TRUE(page.isNull());
    EXPECT_TRUE(r.reader.writes().isEmpty());
}

// The popup's hide releases the parameter's level button and judges its standard; ids of other pages or of no
// parameter change nothing.
TEST(GradingSubPages, APopupHideReleasesItsButtonAndJudgesItsStandard)
{
    for (const PageCase& c : pages()) {
        const StandardCase& s = c.standards.back();
        BoundPage p(c, [&](qeltest::InMemoryReader& reader) { reader.setValue(c.mode, s.index); });
        QPushButton* restore = button(p.page.get(), s.restore);
        ASSERT_FALSE(restore->isEnabled());
        for (int id = -1; id <= 63; ++id)
            if (QPushButton* level = p.page->findChild<QPushButton*>(QStringLiteral("pushButton_%1").arg(id)))
                level->setChecked(true);
        // Thresholds changed from the popup meanwhile.
        p.r.reader.setValue(s.stem + QLatin1String(s.stem.startsWith("DMcodeQualityAS") ? "QuietZoneF" : "DecodeA"),
                            0.5);
        for (int id : {0, 1, 11, 21, 30, 33, 51, 56, 63, c.name == QLatin1String("1D") ? 12 : 2}) {
            p.page->scoreHideRefresh(id);
            EXPECT_TRUE(p.r.reads().isEmpty()) << c.name << " " << id;
        }
        for (int id : s.ids)
            EXPECT_TRUE(levelButton(p.page.get(), id)->isChecked());
        p.page->scoreHideRefresh(s.ids.last());
        EXPECT_FALSE(levelButton(p.page.get(), s.ids.last())->isChecked()) << c.name;
        EXPECT_TRUE(levelButton(p.page.get(), s.ids.first())->isChecked()) << c.name;
        EXPECT_TRUE(restore->isEnabled()) << c.name;
        EXPECT_EQ(restore->text(), QStringLiteral("Restore all to default"));
    }
}

// A language change keeps the chosen standard and writes nothing; a restore button then reads as its state says.
TEST(GradingSubPages, ALanguageChangeKeepsTheStandardAndTheButtonsMeaning)
{
    QTranslator chinese;
    ASSERT_TRUE(chinese.load(QStringLiteral(":/translations/LxCodeQualityInterface_zh_CN.qm")));
    for (const PageCase& c : pages()) {
        const StandardCase& s = c.standards.back();
        BoundPage p(c, [&](qeltest::InMemoryReader& reader) { reader.setValue(c.mode, s.index); });
        QPushButton* restore = button(p.page.get(), s.restore);
        ASSERT_FALSE(restore->isEnabled());
        QCoreApplication::installTranslator(&chinese);
        p.page->languageChangeSlot();
        EXPECT_EQ(p.combo()->currentIndex(), s.index) << c.name;
        EXPECT_EQ(p.combo()->itemText(0), QStringLiteral("不启用"));
        EXPECT_EQ(restore->text(), QStringLiteral("已是默认值")) << c.name;
        EXPECT_EQ(p.shownPanels(), QStringList{s.panel});
        QCoreApplication::removeTranslator(&chinese);
        p.page->languageChangeSlot();
        EXPECT_EQ(restore->text(), QStringLiteral("Already set default")) << c.name;
        EXPECT_TRUE(p.r.reader.calls().isEmpty()) << c.name;
    }
}

// A level button opens the shared popup beside the cursor for its parameter, whether the parameter is on or off;
// a page without a popup releases the button again.
TEST(GradingSubPages, ALevelButtonOpensThePopupForItsParameter)
{
    for (const PageCase& c : pages()) {
        const StandardCase& s = c.standards.front();
        const int id = s.ids.at(1);
        BoundPage p(c, [&](qeltest::InMemoryReader& reader) {
            reader.setValue(c.mode, s.index);
            reader.setValue(QLatin1String(codequality::gradingParameter(id)->stem) + QStringLiteral("Enable"), false);
        });
        QPushButton* level = levelButton(p.page.get(), id);
        level->click();
        EXPECT_FALSE(level->isChecked()) << "no popup to open";

        ScoreWidget popup;
        popup.setIDevice(p.r.device);
        p.page->setScoreWidget(&popup);
        QCursor::setPos(200, 150);
        const QPoint expected = codequality::popupPositionAtCursor(popup.size());
        level->click();
        EXPECT_TRUE(level->isChecked());
        ASSERT_TRUE(popup.isVisible()) << c.name;
        EXPECT_EQ(popup.scoreIndex(), id);
        EXPECT_EQ(popup.pos(), expected);
        EXPECT_TRUE(p.r.reader.writes().isEmpty());
        popup.hide();
    }
}
