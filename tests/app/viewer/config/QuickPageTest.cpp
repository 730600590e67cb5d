// The quick configuration page over an in-memory reader: the steps its reader's scenario and lens leave, the
// compare fields' validators, the self-tuning rule read once after binding and then taken from "OcrParamUpdate",
// the project name (read back on load and on rename, never another project's), the quality rows, the counter
// captions, the project name's width, and the form members the device page reaches by name.
#include "config/QuickCfgWidget.h"

#include "ui_QuickCfgWidget.h"

#include "ConfigTestSupport.h"
#include "GuiTestSupport.h"

#include <LxCommonGUI/LxInputRefusal.h>
#include <LxCommonGUI/LxLineEdit.h>
#include <LxCommonGUI/LxProgressRing.h>
#include <lxviewercore/CoreEventBus.h>
#include <paramrows/CLabel.h>

#include <QHBoxLayout>
#include <QIntValidator>
#include <QSignalSpy>
#include <QPushButton>
#include <QTabWidget>
#include <QToolTip>

using namespace configtest;
using rowstest::ScopedTranslator;

namespace {

// Posts go through the process-wide singleton, so a page hears them without being handed the bus.
// The tests check the page on the line after a post without running the event loop, so they count
// on handlers running inside post().
LxViewer::CoreEventBus* bus()
{
    return LxViewer::Singleton<LxViewer::CoreEventBus>::getInstance();
}

// Adds the reader an event is about to its other entries. `more` comes by value, so the caller's
// map stays as it was, and an "IDevice" entry already in it would be replaced. The explicit
// template argument makes the variant hold an IDevice, whatever pointer type was passed in.
QVariantMap payload(Device* device, QVariantMap more = {})
{
    more.insert(QStringLiteral("IDevice"), QVariant::fromValue<IDevice>(device));
    return more;
}

// A reader with three projects: "PMEditIndex" selects which one "PMName" reads and writes.
void addProjects(qeltest::InMemoryReader& reader, int current)
{
    // Static, because the write handler below outlives this call and uses the array without
    // capturing it; a local array would be gone by the time the page writes.
    static const char* const names[] = {"Line A", "Line B", "Line C"};
    // `current` counts from 1 and is not checked here: 2 picks names[1], "Line B". A value outside
    // 1 to 3 would index past the array.
    reader.setValue("PMCurrentIndex", current);
    reader.setValue("PMEditIndex", current);
    reader.setValue("PMName", names[current - 1]);
    // Ties the name to the edit index the way the page relies on: writing 3 makes "PMName" read
    // "Line C", and 0 or 4 makes it empty. A page that read the name without writing the index
    // first would get the name of whichever project was addressed last.
    reader.onWrite("PMEditIndex", [](qeltest::InMemoryReader& r, const QVariant& index) {
        const int i = index.toInt();
        r.setValue("PMName", i >= 1 && i <= 3 ? names[i - 1] : "");
    });
}

// A bound quick page of one open in-memory reader; `prepare` sets the reader up before the page binds.
struct Page {
    // Declared before the page so that it is built first and destroyed last: the page is bound to
    // this device and must go before it.
    OpenReader open;
    QuickCfgWidget page;

    // The order matters: the projects come first so that `prepare` can override them, and
    // everything the page reads while binding has to be in place before setIDevice.
    explicit Page(const std::function<void(qeltest::InMemoryReader&)>& prepare = {})
    {
        addProjects(open.reader, 2);
        if (prepare)
            prepare(open.reader);
        // Drops what the set-up logged, so calls() and writes() start with the page's own binding.
        open.reader.clearLog();
        page.setIDevice(open.device);
        page.resize(794, 771);
    }
    Ui::QuickCfgWidgetClass* ui() const { return page.ui; }
    qeltest::InMemoryReader& reader() { return open.reader; }
    // Lets the deferred self-tuning check run.
    void settle() { QCoreApplication::processEvents(); }
};

// Asks the field's validator directly, without typing. `text` is a copy because validate() takes a
// reference it may change. The field must have a validator, since the pointer is not checked; the
// compare fields have one only when the scenario has the compare step.
QValidator::State validate(QLineEdit* edit, QString text)
{
    int position = 0;
    return edit->validator()->validate(text, position);
}

} // namespace

// Each case binds a new page, because the scenario is read at binding. A scenario that cannot be
// read counts as "BarcodeReader", so the compare step stays away.
TEST(QuickPage, UsageScenarioDecidesTheCompareStep)
{
    struct Case {
        const char* scenario; // empty: the read fails
        bool compareStep;
    } const cases[] = {{"BarcodeReader", false}, {"", false}, {"OCR", true}, {"Semiconductor", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scenario);
        Page page([&](qeltest::InMemoryReader& reader) {
            // Tests the first character, so the empty string takes the branch that makes the read
            // fail.
            if (*c.scenario)
                reader.setValue("DeviceUsageScenario", c.scenario);
            else
                reader.failReads("DeviceUsageScenario", qeltest::ReaderCode::NotReadable);
            // Set in each case, also where the step is absent: the fields that stay empty then
            // show that the page did not ask, not that the reader had nothing to give.
            reader.setValue("OCRCompareCharacters", "LOT 42");
            reader.setValue("OCRCompareScores", 87);
        });
        // A child widget reports isVisible() as false while its window is hidden, so the page has
        // to be on screen before the steps are checked.
        ASSERT_TRUE(lxtest::showAndWait(page.page));
        EXPECT_EQ(page.page.usageScenario, *c.scenario ? QString(c.scenario) : QString("BarcodeReader"));
        EXPECT_EQ(page.ui()->arrowButton2->isVisible(), c.compareStep);
        EXPECT_EQ(page.ui()->wdgCharacter->isVisible(), c.compareStep);
        EXPECT_EQ(page.ui()->wdgScore->isVisible(), c.compareStep);
        EXPECT_TRUE(page.ui()->arrowButton3->isVisible());
        const QStringList calls = page.open.calls();
        EXPECT_EQ(calls.contains("getString OCRCompareCharacters"), c.compareStep);
        EXPECT_EQ(calls.contains("getInt OCRCompareScores"), c.compareStep);
        EXPECT_EQ(page.ui()->characterLineEdit->text(), c.compareStep ? "LOT 42" : "");
        EXPECT_EQ(page.ui()->scoreLineEdit->text(), c.compareStep ? "87" : "");
        EXPECT_EQ(page.ui()->characterLineEdit->validator() != nullptr, c.compareStep);
        // Filling the fields from the reader must not count as an edit and send the same values
        // back.
        EXPECT_TRUE(page.reader().writes().filter(QStringLiteral("OCRCompare")).isEmpty());
    }
}

TEST(QuickPage, CompareFieldsAcceptOnlyWhatTheReaderTakes)
{
    // Bound as "OCR" because only a scenario with the compare step gives the two fields their
    // validators.
    Page page([](qeltest::InMemoryReader& reader) { reader.setValue("DeviceUsageScenario", "OCR"); });
    QLineEdit* characters = page.ui()->characterLineEdit;
    QLineEdit* score = page.ui()->scoreLineEdit;
    const QString printable = QStringLiteral(" !09AZaz~");
    struct Case {
        QLineEdit* edit;
        QString text;
        bool acceptable;
    } const cases[] = {
        {characters, QString(), true},
        {characters, printable, true},
        {characters, QString(32, QLatin1Char('x')), true},
        {characters, QString(33, QLatin1Char('x')), false},
        {characters, QStringLiteral("A\tB"), false},
        {characters, QString::fromUtf8("批次"), false},
        {score, QStringLiteral("1"), true},
        {score, QStringLiteral("100"), true},
        {score, QStringLiteral("0"), false},
        {score, QStringLiteral("101"), false},
        {score, QStringLiteral("-5"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // Only Acceptable counts as accepted. Intermediate and Invalid are treated alike here, so
        // the table does not say which of the two a refused text gets; the typing below shows the
        // difference for the user.
        EXPECT_EQ(validate(c.edit, c.text) == QValidator::Acceptable, c.acceptable);
    }

    // Typed: the 33rd character does not land, and a refused score stays as typed, marked with the reason, and
    // never finishes an edit (the device page writes the score when an edit finishes); 1000 is not cut to 100.
    ASSERT_TRUE(lxtest::showActive(page.page));
    characters->clear();
    characters->setFocus();
    // The first 32 keys land and the last is dropped, so the text ends at the longest length the
    // table above accepts.
    QTest::keyClicks(characters, QString(33, QLatin1Char('q')));
    EXPECT_EQ(characters->text(), QString(32, QLatin1Char('q')));
    // One spy serves all the score input below: its count has to stay 0 through the four refused
    // texts and reach 1 with the accepted one.
    QSignalSpy finished(score, &QLineEdit::editingFinished);
    for (const char* refused : {"0", "101", "1000", ""}) {
        score->clear();
        score->setFocus();
        // For the empty case this types nothing, so Return is pressed in a cleared field and the
        // empty text itself is refused.
        QTest::keyClicks(score, QLatin1String(refused));
        QTest::keyClick(score, Qt::Key_Return);
        EXPECT_EQ(finished.count(), 0) << refused;
        EXPECT_EQ(score->text(), QLatin1String(refused));
        EXPECT_TRUE(LxViewer::isInputRefused(score)) << refused;
        EXPECT_EQ(LxViewer::inputRefusedReason(score), QStringLiteral("Enter a whole number from 1 to 100."));
        EXPECT_EQ(QToolTip::text(), LxViewer::inputRefusedReason(score));
        QToolTip::hideText();
    }
    score->clear();
    QTest::keyClicks(score, QStringLiteral("100"));
    QTest::keyClick(score, Qt::Key_Return);
    // Exactly one edit finished over the whole sequence, which also shows that the refused texts
    // did not finish late. Accepting a text takes the refusal mark off again.
    EXPECT_EQ(finished.count(), 1);
    EXPECT_FALSE(LxViewer::isInputRefused(score));
}

// The fallback runs opposite to the scenario's: a lens type that cannot be read keeps the auto
// focus step, and only the types known to have no such focus remove it.
TEST(QuickPage, LensTypeDecidesTheAutoFocusStep)
{
    struct Case {
        const char* lens; // empty: the read fails
        bool focusStep;
    } const cases[] = {{"C Port", false}, {"Fixed", false}, {"Manual", false}, {"Liquid", true}, {"", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lens);
        Page page([&](qeltest::InMemoryReader& reader) {
            if (*c.lens)
                reader.setValue("LensType", c.lens);
            else
                reader.failReads("LensType", qeltest::ReaderCode::NotReadable);
        });
        ASSERT_TRUE(lxtest::showAndWait(page.page));
        EXPECT_EQ(page.page.autoFocusAvailable, c.focusStep);
        EXPECT_EQ(page.ui()->arrowButton1->isVisible(), c.focusStep);
        EXPECT_EQ(page.ui()->autoFocusButton->isVisible(), c.focusStep);
        // The run button shares the step with autoFocusButton and stays hidden after binding
        // whatever the lens, so only one of the two is on show.
        EXPECT_FALSE(page.ui()->autoFocusRunButton->isVisible());
    }
}

// Tuning is blocked when OCR is on and the mode is not "OCRAlone". The rule has two sources with
// different defaults: a mode that could not be read at binding leaves tuning free, while an event
// with OCR on and no mode blocks it.
TEST(QuickPage, SelfTuningFollowsTheOcrSettings)
{
    struct Case {
        bool ocr;
        const char* mode; // empty: the read fails
        bool blocked;
    } const cases[] = {
        {false, "OCRFollowDecode", false},
        {true, "OCRAlone", false},
        {true, "OCRFollowDecode", true},
        {true, "", false}, // an unread mode counts as "OCRAlone"
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.ocr ? "on " : "off ") + c.mode);
        Page page([&](qeltest::InMemoryReader& reader) {
            reader.setValue("OCR", c.ocr);
            if (*c.mode)
                reader.setValue("OCRROIRecognitionMode", c.mode);
            else
                reader.failReads("OCRROIRecognitionMode", qeltest::ReaderCode::NotReadable);
        });
        EXPECT_FALSE(page.open.calls().contains("getBool OCR")) << "checked on the next pass of the event loop";
        page.settle();
        EXPECT_TRUE(page.open.calls().contains("getBool OCR"));
        // The mode is asked for only when OCR is on, since with OCR off it cannot change the
        // result.
        EXPECT_EQ(page.open.calls().contains("getEnum OCRROIRecognitionMode"), c.ocr);
        EXPECT_EQ(page.page.selfTuningBlocked, c.blocked);
        EXPECT_EQ(page.ui()->selfTuningButton->isEnabled(), !c.blocked);
    }

    // Later the event's payload alone decides.
    Page page;
    // Lets the check deferred by binding read its values now; otherwise it would still be pending
    // while the events below are expected to decide alone.
    page.settle();
    Device* other = page.open.openAnother();
    struct Post {
        Device* device;
        QVariantMap more;
        bool blocked;
    } const posts[] = {
        {page.open.device, {{"OCR", true}}, true}, // no mode: blocked
        {page.open.device, {{"OCR", true}, {"OCRROIRecognitionMode", "OCRAlone"}}, false},
        {other, {{"OCR", true}, {"OCRROIRecognitionMode", "OCRFollowDecode"}}, false}, // another reader's
        {page.open.device, {{"OCR", true}, {"OCRROIRecognitionMode", "OCRFollowDecode"}}, true},
        {page.open.device, {{"OCR", false}, {"OCRROIRecognitionMode", "OCRFollowDecode"}}, false},
    };
    // Cleared after the deferred check and the opening of the second reader, so an entry in the
    // log after this can only come from handling the events.
    page.open.reader.clearLog();
    // The posts build on each other, so their order matters. The third would block tuning if it
    // were taken as this reader's; it has to leave the free state set by the second. The last one
    // unblocks because OCR is off, even though its mode alone would block.
    for (const Post& post : posts) {
        bus()->post(QStringLiteral("OcrParamUpdate"), payload(post.device, post.more));
        EXPECT_EQ(page.page.selfTuningBlocked, post.blocked);
        EXPECT_EQ(page.ui()->selfTuningButton->isEnabled(), !post.blocked);
    }
    // The state before this is unblocked and the payload would block, so an event that is wrongly
    // accepted shows at once.
    bus()->post(QStringLiteral("OcrParamUpdate"), {{QStringLiteral("OCR"), true}}); // names no reader
    EXPECT_FALSE(page.page.selfTuningBlocked);
    EXPECT_TRUE(page.open.calls().isEmpty()) << "the event reads nothing";
}

// The page finds the name by reading the current index, writing it to the edit index and reading
// "PMName". Both events repeat these steps, so the name in an event's payload is not what gets
// shown.
TEST(QuickPage, ProjectNameIsTheCurrentProjectsOnLoadAndRename)
{
    Page page;
    EXPECT_EQ(page.ui()->projectNameLabel->fullText(), "Line B") << "shown at binding";
    // The single write of binding: the edit index is pointed at current project 2 before the name
    // is read.
    EXPECT_EQ(page.reader().writes(), QStringList({"PMEditIndex=2"}));

    // A switch to project 3 on the reader: "UserSetLoad" reads the new name.
    page.reader().setValue("PMCurrentIndex", 3);
    // Traced: the current index reads 3, the page writes "PMEditIndex" 3, the write handler puts
    // "Line C" into "PMName", and the page reads that.
    bus()->post(QStringLiteral("UserSetLoad"), payload(page.open.device));
    EXPECT_EQ(page.ui()->projectNameLabel->fullText(), "Line C");
    EXPECT_EQ(page.reader().value("PMEditIndex").toInt(), 3) << "left addressing the current project";

    // The project page renamed project 1 (not the current one): the label keeps the current project's name.
    page.reader().setValue("PMEditIndex", 1);
    // "Renamed A" belongs to project 1, while project 3 is current. The page moves the edit index
    // from 1 back to 3, so the label shows "Line C" again.
    bus()->post(QStringLiteral("PMNameChanged"), payload(page.open.device, {{"PMName", "Renamed A"}}));
    EXPECT_EQ(page.ui()->projectNameLabel->fullText(), "Line C");
    EXPECT_EQ(page.reader().value("PMEditIndex").toInt(), 3);

    // Reader texts show as text, whatever markup they carry.
    page.reader().onWrite("PMEditIndex", [](qeltest::InMemoryReader& r, const QVariant&) {
        // Set at the moment the page writes the index, so the markup is what its next read of the
        // name returns.
        r.setValue("PMName", "<img src=\"file:///etc/passwd\"><b>Line</b>");
    });
    bus()->post(QStringLiteral("UserSetLoad"), payload(page.open.device));
    EXPECT_EQ(page.ui()->projectNameLabel->textFormat(), Qt::PlainText);
    EXPECT_EQ(page.ui()->projectNameLabel->fullText(), "<img src=\"file:///etc/passwd\"><b>Line</b>");

    // Other readers' events and events without a reader change nothing and read nothing.
    Device* other = page.open.openAnother();
    // Cleared once the second reader is open, so the empty log below speaks only for the four
    // events.
    page.open.reader.clearLog();
    bus()->post(QStringLiteral("UserSetLoad"), payload(other));
    bus()->post(QStringLiteral("PMNameChanged"), payload(other, {{"PMName", "Elsewhere"}}));
    bus()->post(QStringLiteral("UserSetLoad"), {});
    bus()->post(QStringLiteral("PMNameChanged"), {{QStringLiteral("PMName"), QStringLiteral("Nobody's")}});
    EXPECT_TRUE(page.open.calls().isEmpty());
    EXPECT_EQ(page.ui()->projectNameLabel->fullText(), "<img src=\"file:///etc/passwd\"><b>Line</b>");
}

// The failures are set up after binding, which has already shown "Line B". The current index is
// moved to 3, so a page that went on regardless would show another name or edit index than the
// ones expected here.
TEST(QuickPage, AFailingProjectIndexLeavesTheNameAndTheEditIndex)
{
    struct Case {
        const char* what;
        bool failRead;
    } const cases[] = {{"PMCurrentIndex read", true}, {"PMEditIndex write", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Page page;
        page.reader().setValue("PMCurrentIndex", 3);
        if (c.failRead)
            page.reader().failReads("PMCurrentIndex", qeltest::ReaderCode::NotReadable);
        else
            page.reader().failWrites("PMEditIndex", qeltest::ReaderCode::NotWritable);
        page.open.reader.clearLog();
        bus()->post(QStringLiteral("UserSetLoad"), payload(page.open.device));
        bus()->post(QStringLiteral("PMNameChanged"), payload(page.open.device, {{"PMName", "Line C"}}));
        EXPECT_EQ(page.ui()->projectNameLabel->fullText(), "Line B");
        EXPECT_EQ(page.reader().value("PMEditIndex").toInt(), 2);
        // Without a confirmed edit index the name could be another project's, so the page gives up
        // before reading it, and it does not fall back on the "Line C" in the event either.
        EXPECT_FALSE(page.open.calls().contains("getString PMName"));
    }
}

TEST(QuickPage, QualityRows)
{
    Page page;
    // A fresh page hides the result tabs, and the quality rows sit on the second tab. Both have to
    // be opened, or each row would count as hidden whatever the page did.
    page.ui()->resultDetailTabWidget->show();
    page.ui()->resultDetailTabWidget->setCurrentIndex(1);
    ASSERT_TRUE(lxtest::showAndWait(page.page));
    const QList<CLabel*>& names = page.page.qualityNameLabels;
    const QList<CLabel*>& values = page.page.qualityValueLabels;
    // Fatal on purpose: the loops below index both lists up to 17.
    ASSERT_EQ(names.size(), 17);
    ASSERT_EQ(values.size(), 17);
    for (int row = 0; row < 17; ++row) {
        EXPECT_EQ(names[row]->objectName(), QStringLiteral("qualityNameLabel_%1").arg(row + 1));
        EXPECT_EQ(values[row]->objectName(), QStringLiteral("qualityResultLabel_%1").arg(row + 1));
        EXPECT_TRUE(names[row]->isVisible()) << "all present before the first grades";
        EXPECT_TRUE(names[row]->fullText().isEmpty());
    }

    auto grading = [](int n, const char* prefix) {
        QStringList list;
        for (int i = 1; i <= n; ++i)
            list << QStringLiteral("%1%2").arg(QLatin1String(prefix)).arg(i);
        return list;
    };
    // Counts the visible rows from the top, then checks all 17 against that count. With rows 1 to
    // 3 and row 5 visible the count is 3 and row 5 fails, so a gap cannot pass for a shorter list.
    auto shownRows = [&] {
        int shown = 0;
        while (shown < 17 && names[shown]->isVisible())
            ++shown;
        for (int row = 0; row < 17; ++row) {
            EXPECT_EQ(names[row]->isVisible(), row < shown) << "rows show from the top, row " << row + 1;
            EXPECT_EQ(values[row]->isVisible(), row < shown) << "a row shows as a pair, row " << row + 1;
        }
        return shown;
    };
    struct Case {
        int names;
        int values;
        // The number of names decides, capped at the 17 rows: 20 names show 17, 4 names with 2
        // values show 4, and 2 names with 4 values show 2, leaving the extra values out.
        int shown;
    } const cases[] = {{0, 0, 0}, {13, 13, 13}, {5, 5, 5}, {20, 20, 17}, {4, 2, 4}, {2, 4, 2}};
    // One page takes all the cases in turn, so rows also have to disappear again: going from 13 to
    // 5 hides eight.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.names) + " names, " + std::to_string(c.values) + " values");
        page.page.setQualityItems(grading(c.names, "Grade"), grading(c.values, "v"));
        EXPECT_EQ(shownRows(), c.shown);
        for (int row = 0; row < c.shown; ++row) {
            EXPECT_EQ(names[row]->fullText(), QStringLiteral("Grade%1").arg(row + 1));
            // The untranslated name is kept beside the shown text; a later language change needs
            // it, since the shown text may already be a translation.
            EXPECT_EQ(names[row]->property("OriginName").toString(), QStringLiteral("Grade%1").arg(row + 1));
            EXPECT_EQ(values[row]->fullText(), row < c.values ? QStringLiteral("v%1").arg(row + 1) : QString())
                << "a missing value is empty";
        }
    }

    // Names are translated in the page's context, values never; a language change while the tabs show translates
    // the names again from their source, while hidden tabs keep the old language.
    page.page.setQualityItems({"SymbolContrast", "Modulation"}, {"A", "B"});
    {
        ScopedTranslator language("QuickCfgWidget", "zh:");
        page.page.retranslate();
        EXPECT_EQ(names[0]->fullText(), "zh:SymbolContrast");
        EXPECT_EQ(values[0]->fullText(), "A");
        // The value already looks translated, yet it must come through exactly as given.
        page.page.setQualityItems({"Decode"}, {"zh:not a name"});
        EXPECT_EQ(names[0]->fullText(), "zh:Decode");
        EXPECT_EQ(values[0]->fullText(), "zh:not a name");
        // Hidden while the translator is still installed. The block then ends and removes it, so
        // the next retranslation meets hidden tabs and a changed language together.
        page.ui()->resultDetailTabWidget->hide();
    }
    page.page.retranslate();
    EXPECT_EQ(names[0]->fullText(), "zh:Decode") << "tabs hidden: names keep their language";
    page.ui()->resultDetailTabWidget->show();
    page.page.retranslate();
    EXPECT_EQ(names[0]->fullText(), "Decode");
}

TEST(QuickPage, CounterCaptionsAndProjectNameWidth)
{
    Page page;
    EXPECT_EQ(page.ui()->decodeNumLabel->text(), "Decoded Image Num");
    EXPECT_EQ(page.ui()->undecodeNumLabel->text(), "Undecoded Image Num");
    struct Case {
        const char* mode;
        const char* decoded;
        const char* undecoded;
    } const cases[] = {{"Hold", "Trigger OK Num", "Trigger NG Num"},
                       {"", "Decoded Image Num", "Undecoded Image Num"},
                       {"Continuous", "Decoded Image Num", "Undecoded Image Num"}};
    // The later cases follow "Hold" on the same page, so they also show that the captions return
    // to the default ones.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // Setting the member changes no text by itself; the captions follow at the retranslation.
        page.page.inputTriggerMode = QString::fromLatin1(c.mode);
        page.page.retranslate();
        EXPECT_EQ(page.ui()->decodeNumLabel->text(), c.decoded);
        EXPECT_EQ(page.ui()->undecodeNumLabel->text(), c.undecoded);
    }
    // The form's own counters are reset by a retranslation; its sample values are not.
    page.ui()->totalCountLabel->setText("42");
    page.page.retranslate();
    EXPECT_EQ(page.ui()->totalCountLabel->text(), "0");
    EXPECT_EQ(page.ui()->decodeCountLabel->text(), "Decode Count 0");
    EXPECT_EQ(page.ui()->resultType->fullText(), "Data Matrix");

    ASSERT_TRUE(lxtest::showAndWait(page.page));
    for (int width : {700, 1200}) {
        page.page.resize(width, 771);
        // The label gets the page's width less 200: 700 gives 500 and 1200 gives 1000. The lower
        // bound of 0 matters only for pages narrower than 200.
        const int expected = std::max(0, width - 200);
        // Waits, because a layout may settle only after further events; the width right after
        // resize() can still be the old one.
        EXPECT_TRUE(QTest::qWaitFor([&] { return page.ui()->projectNameLabel->width() == expected; }))
            << width << " gave " << page.ui()->projectNameLabel->width();
        EXPECT_EQ(page.ui()->projectNameLabel->maximumWidth(), expected);
    }
}

// The page here is never bound, so these are the defaults that hold until a device arrives.
TEST(QuickPage, FreshPageAndTheMembersTheDevicePageUses)
{
    QuickCfgWidget page;
    ASSERT_TRUE(lxtest::showAndWait(page));
    Ui::QuickCfgWidgetClass* ui = page.ui;
    EXPECT_EQ(page.objectName(), "QuickCfgWidgetClass");
    EXPECT_EQ(page.device, nullptr);
    EXPECT_EQ(page.usageScenario, "BarcodeReader");
    EXPECT_TRUE(page.autoFocusAvailable);
    EXPECT_FALSE(page.selfTuningBlocked);
    // The second halves of the button pairs and the result tabs are hidden by the page itself; the
    // form alone shows them all.
    for (QWidget* hidden : std::initializer_list<QWidget*>{ui->stopGrabButton, ui->autoFocusRunButton,
                                                            ui->selfTuningRunButton, ui->stopRunButton,
                                                            ui->resultDetailTabWidget})
        EXPECT_FALSE(hidden->isVisible()) << hidden->objectName().toStdString();
    // wdgCharacter shows although the scenario already says "BarcodeReader": the compare step is
    // taken away by binding, not by the default value.
    for (QWidget* shown : std::initializer_list<QWidget*>{ui->startGrabButton, ui->autoFocusButton,
                                                           ui->selfTuningButton, ui->runButton, ui->singleRunButton,
                                                           ui->wdgCharacter, ui->arrowButton1})
        EXPECT_TRUE(shown->isVisible()) << shown->objectName().toStdString();
    EXPECT_EQ(ui->progressRingWidget->getBusyingWidth(), 15);
    EXPECT_EQ(ui->progressRingWidget->getValue(), 0.0);
    EXPECT_EQ(ui->resultDetailTabWidget->currentIndex(), 0);
    EXPECT_EQ(ui->resultDetailTabWidget->widget(0)->objectName(), "tabResultDetails");
    EXPECT_EQ(ui->resultDetailTabWidget->widget(1)->objectName(), "tabQuailityAssessment");

    // The device page connects, fills and swaps these by name: each must exist with its class.
    struct Member {
        const char* name;
        const char* className;
    } const members[] = {
        {"startGrabButton", "QPushButton"},
        {"stopGrabButton", "QPushButton"},
        {"autoFocusButton", "QPushButton"},
        {"autoFocusRunButton", "QPushButton"},
        {"selfTuningButton", "QPushButton"},
        {"selfTuningRunButton", "QPushButton"},
        {"tuneSettingButton", "QPushButton"},
        {"runButton", "QPushButton"},
        {"stopRunButton", "QPushButton"},
        {"singleRunButton", "QPushButton"},
        {"clearButton", "QPushButton"},
        {"pollingButton", "QPushButton"},
        {"currentGroupComboBox", "LxViewer::LxComboBox"},
        {"characterLineEdit", "LxViewer::LxLineEdit"},
        {"scoreLineEdit", "LxViewer::LxLineEdit"},
        {"progressRingWidget", "LxViewer::LxProgressRing"},
        {"decodeCountLabel", "QLabel"},
        {"totalCountLabel", "QLabel"},
        {"failedCountLabel", "QLabel"},
        {"decodeNumLabel", "QLabel"},
        {"undecodeNumLabel", "QLabel"},
        {"resultDetailTabWidget", "CTabWidget"},
        {"recongnitionResult", "CLabel"},
        {"resultType", "CLabel"},
        {"algorithmRuntime", "CLabel"},
        {"recognitionTime", "CLabel"},
        {"PPM", "CLabel"},
        {"projectNameLabel", "CLabel"},
        {"quickCfgScrollArea", "LxViewer::LxScrollArea"},
    };
    for (const Member& member : members) {
        SCOPED_TRACE(member.name);
        // Searches the whole widget tree by object name. Exactly one hit is required, so a second
        // widget of the same name at any depth fails as well as a missing one.
        const QList<QWidget*> found = page.findChildren<QWidget*>(QLatin1String(member.name));
        ASSERT_EQ(found.size(), 1);
        // className() names the most derived class with its namespace, so swapping a plain
        // QPushButton for a subclass with its own meta-object fails here even though the form
        // still compiles.
        EXPECT_STREQ(found.first()->metaObject()->className(), member.className);
    }
    EXPECT_EQ(ui->recongnitionResult->toolTip(), ui->recongnitionResult->fullText()) << "the whole text as tip";

    // Before binding, events of any reader change nothing.
    bus()->post(QStringLiteral("PMNameChanged"), {{QStringLiteral("PMName"), QStringLiteral("x")}});
    EXPECT_EQ(ui->projectNameLabel->fullText(), "ProjectName");
}

// Sets the form up on a plain QWidget, without the page class, to separate what the form provides
// from what the page changes afterwards.
TEST(QuickPage, FormAloneShowsEveryPairAndItsSampleValues)
{
    QWidget page;
    Ui::QuickCfgWidgetClass form;
    form.setupUi(&page);
    ASSERT_TRUE(lxtest::showAndWait(page));
    EXPECT_EQ(page.objectName(), "QuickCfgWidgetClass");
    EXPECT_EQ(page.windowTitle(), "QuickCfgWidget");
    for (QWidget* shown : std::initializer_list<QWidget*>{
             form.startGrabButton, form.stopGrabButton, form.autoFocusButton, form.autoFocusRunButton,
             form.selfTuningButton, form.selfTuningRunButton, form.runButton, form.stopRunButton,
             form.resultDetailTabWidget})
        EXPECT_TRUE(shown->isVisible()) << shown->objectName().toStdString();
    EXPECT_EQ(form.resultDetailTabWidget->currentIndex(), 0);
    EXPECT_EQ(form.resultType->fullText(), "Data Matrix");
    EXPECT_EQ(form.algorithmRuntime->fullText(), "25ms");
    EXPECT_EQ(form.recognitionTime->fullText(), "2025/6/18 13:30:47:336");
    EXPECT_EQ(form.PPM->fullText(), "22.5657");
    EXPECT_FALSE(form.recongnitionResult->fullText().isEmpty());
    for (QPushButton* arrow : {form.arrowButton1, form.arrowButton2, form.arrowButton3})
        EXPECT_TRUE(arrow->text().isEmpty());

    // Quality row N sits in its own row layout of the quality tab, N + 1 rows down.
    const char* const rowLayouts[] = {
        "horizontalLayout_3",  "horizontalLayout_20", "horizontalLayout_21", "horizontalLayout_22",
        "horizontalLayout_23", "horizontalLayout_24", "horizontalLayout_25", "horizontalLayout_26",
        "horizontalLayout_36", "horizontalLayout_38", "horizontalLayout_39", "horizontalLayout_37",
        "horizontalLayout_40", "horizontalLayout_41", "horizontalLayout_42", "horizontalLayout_43",
        "horizontalLayout_44"};
    for (int n = 1; n <= 17; ++n) {
        SCOPED_TRACE(n);
        // The layouts' numbers do not run with the rows: row 9 is horizontalLayout_36 and row 12
        // is horizontalLayout_37. The position in the array is what ties a layout to its row.
        auto* layout = page.findChild<QHBoxLayout*>(QLatin1String(rowLayouts[n - 1]));
        ASSERT_NE(layout, nullptr);
        ASSERT_EQ(layout->count(), 2);
        EXPECT_EQ(layout->itemAt(0)->widget()->objectName(), QStringLiteral("qualityNameLabel_%1").arg(n));
        EXPECT_EQ(layout->itemAt(1)->widget()->objectName(), QStringLiteral("qualityResultLabel_%1").arg(n));
        // The row starts at -1, which no expected value equals, so a position that was not filled
        // in cannot pass.
        int row = -1, column = -1, rowSpan = 0, columnSpan = 0;
        form.gridLayout_22->getItemPosition(form.gridLayout_22->indexOf(layout), &row, &column, &rowSpan, &columnSpan);
        // Row 1 sits in grid row 2 and row 17 in grid row 18.
        EXPECT_EQ(row, n + 1);
    }

    // A retranslation resets the counters and leaves what only the set-up writes.
    form.totalCountLabel->setText("7");
    form.retranslateUi(&page);
    EXPECT_EQ(form.totalCountLabel->text(), "0");
    EXPECT_EQ(form.failedCountLabel->text(), "0");
    EXPECT_EQ(form.decodeCountLabel->text(), "Decode Count 0");
    EXPECT_EQ(form.projectNameLabel->fullText(), "ProjectName");
    // The form's own caption differs from the "Decoded Image Num" of a bound page, so the page has
    // to set its captions again after each retranslation of the form.
    EXPECT_EQ(form.decodeNumLabel->text(), "Decoded Num");
    EXPECT_EQ(form.resultType->fullText(), "Data Matrix");
}
