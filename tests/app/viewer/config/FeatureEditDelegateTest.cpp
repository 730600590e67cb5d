// The value editor of the feature tree over the in-memory node map: editors by node type and access mode, what
// they are filled with, commits that write only what the user changed, decimals of float editors, grey painting
// of values the reader does not let write, cells cut to their width, and commands with the delayed re-read after a
// project change.

#include "FeatureViewFixture.h"
#include "ScriptedNodeApi.h"

#include "config/featuretree/Int64SpinBox.h"

#include <LxCommonGUI/LxInputRefusal.h>

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QToolTip>

namespace {

using namespace featuretreetest;

// Drives the delegate in two ways. Most tests call it directly: editorFor makes and fills an
// editor, commit passes it back through setModelData, and the node map's call log shows what
// reached the reader. The tests on number entry and on moving between cells go through the view
// itself, so opening, key input, focus and closing take part as well. Painting is judged from
// pixels of an offscreen image, and commands from the log together with a listener on the message
// bus. The log grows during a test, so clearCalls has to come right before the step whose writes
// are compared.
class FeatureEditDelegateTest : public ViewFixture {
protected:
    // Fetched through the view at every call, so it must not be used once a test has reset the
    // view.
    FeatureEditDelegate* delegate() const { return view->featureDelegate(); }
    // The editor the delegate makes for the node's value, filled; null when it makes none.
    std::unique_ptr<QWidget> editorFor(const char* name, int column = 1)
    {
        const QModelIndex index = at(name, column);
        // A wrong name is reported here but does not stop the helper; the invalid index still goes
        // on to the delegate.
        EXPECT_TRUE(index.isValid()) << name;
        // The viewport is the parent while the unique_ptr is the owner. That works as long as the
        // editor is destroyed first, because a deleted child takes itself off its parent's list;
        // were the view to go first, the pointer would delete the editor a second time.
        std::unique_ptr<QWidget> editor(delegate()->createEditor(view->viewport(), optionFor(index), index));
        if (editor)
            delegate()->setEditorData(editor.get(), index);
        return editor;
    }
    // Goes straight to the delegate, without Enter or a change of focus, so what a spin box does
    // with its typed text at that moment is not covered here.
    void commit(QWidget* editor, const char* name) { delegate()->setModelData(editor, model.get(), at(name, 1)); }
};

// Runs through the node types and access modes and compares the editor's class and its shown text.
// A null class means that the cell must not open at all.
TEST_F(FeatureEditDelegateTest, EditorsFollowNodeTypeAndAccessMode)
{
    struct Case {
        const char* name;
        int access; // -1: the description's
        const char* editorClass;
        QString filled; // what the editor shows
    };
    const Case cases[] = {
        {"AutoExposure", -1, "LxViewer::LxComboBox", QStringLiteral("False")},
        {"AutoExposure", QelCam_NodeAccessMode_RO, nullptr, {}},
        {"ExposureTime", -1, "Int64SpinBox", QStringLiteral("1000")},
        // Writable, not readable: the editor opens unfilled.
        {"ExposureTime", QelCam_NodeAccessMode_WO, "Int64SpinBox", QStringLiteral("0")},
        {"ExposureTime", QelCam_NodeAccessMode_NA, nullptr, {}},
        {"Gain", -1, "LxViewer::LxDoubleSpinBox", QStringLiteral("0.00")},
        {"TriggerMode", -1, "LxViewer::LxComboBox", QStringLiteral("Off")},
        {"PMChange", -1, "QPushButton", QStringLiteral("Execute")},
        {"PMName", -1, "QLineEdit", QStringLiteral("Project1")},
        {"AcquisitionControl", -1, nullptr, {}},
        {"DeviceDiagnostics", QelCam_NodeAccessMode_RW, nullptr, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " access " + std::to_string(c.access));
        // The override holds just while the editor is made. It is taken back before any check,
        // since the same node comes again in later rows with the description's own mode.
        map->setAccess(c.name, c.access);
        std::unique_ptr<QWidget> editor = editorFor(c.name);
        map->setAccess(c.name, -1);
        if (!c.editorClass) {
            EXPECT_EQ(editor, nullptr);
            continue;
        }
        ASSERT_NE(editor, nullptr);
        // Compares the exact class name with its namespace, so a plain QComboBox or a subclass
        // with its own meta object does not pass for LxViewer::LxComboBox.
        EXPECT_STREQ(editor->metaObject()->className(), c.editorClass);
        // Stays empty when none of the casts below fits; every editor row expects a non-empty
        // text, so such an editor fails the comparison.
        QString shown;
        if (auto* box = qobject_cast<QComboBox*>(editor.get()))
            shown = box->currentText();
        else if (auto* spin = qobject_cast<QAbstractSpinBox*>(editor.get()))
            shown = spin->text();
        else if (auto* button = qobject_cast<QPushButton*>(editor.get()))
            shown = button->text();
        else if (auto* line = qobject_cast<QLineEdit*>(editor.get()))
            shown = line->text();
        EXPECT_EQ(shown, c.filled);
    }
    EXPECT_EQ(editorFor("Gain", 0), nullptr) << "names are never edited";
    // Armed for a single call, the access query the delegate makes for this one editor.
    map->failCalls("GetNodeAccessModeEx", "Gain", 100100001, 1);
    EXPECT_EQ(editorFor("Gain"), nullptr) << "no editor when the access mode cannot be asked";
    // Covers the whole test: making and filling the editors has written nothing.
    EXPECT_TRUE(map->writes().empty());
}

// Checks that limits and entries are those of the node, above all that integer limits keep their
// full 64 bits on the way into the editor.
TEST_F(FeatureEditDelegateTest, RangesAndEntriesComeFromTheReader)
{
    std::unique_ptr<QWidget> exposure = editorFor("ExposureTime");
    auto* spin = qobject_cast<Int64SpinBox*>(exposure.get());
    ASSERT_NE(spin, nullptr);
    EXPECT_EQ(spin->minimum(), 10);
    EXPECT_EQ(spin->maximum(), 1000000);
    EXPECT_EQ(spin->contextMenuPolicy(), Qt::NoContextMenu);

    // The upper limit here is the largest qint64. An editor working with int, as QSpinBox does,
    // could not hold it.
    std::unique_ptr<QWidget> count = editorFor("DisplayResultCount");
    auto* wide = qobject_cast<Int64SpinBox*>(count.get());
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(wide->minimum(), 1);
    EXPECT_EQ(wide->maximum(), std::numeric_limits<qint64>::max());
    // Both ends of the qint64 range at once, so neither limit may be narrowed or pass through a
    // double.
    std::unique_ptr<QWidget> time = editorFor("ResetDateTime");
    auto* whole = qobject_cast<Int64SpinBox*>(time.get());
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(whole->minimum(), std::numeric_limits<qint64>::min());
    EXPECT_EQ(whole->maximum(), std::numeric_limits<qint64>::max());

    std::unique_ptr<QWidget> flag = editorFor("AutoExposure");
    auto* flagBox = qobject_cast<QComboBox*>(flag.get());
    ASSERT_NE(flagBox, nullptr);
    EXPECT_EQ(flagBox->count(), 2);
    EXPECT_EQ(flagBox->itemText(1), QStringLiteral("True"));

    std::unique_ptr<QWidget> colour = editorFor("Channel0Color");
    auto* colourBox = qobject_cast<QComboBox*>(colour.get());
    ASSERT_NE(colourBox, nullptr);
    QStringList entries;
    // Collects the texts by index, so the comparison covers the order of the entries as well as
    // their number.
    for (int i = 0; i < colourBox->count(); ++i)
        entries << colourBox->itemText(i);
    EXPECT_EQ(entries, (QStringList{"White", "Red", "Blue"}));

    // An enumeration whose value is no entry opens without a choice.
    ASSERT_TRUE(map->setRegister("TriggerMode", 7));
    // With 7 in the register no entry matches. The box must show index -1 and still offer its two
    // entries; falling back to index 0 would display a value the node does not have.
    std::unique_ptr<QWidget> mode = editorFor("TriggerMode");
    auto* modeBox = qobject_cast<QComboBox*>(mode.get());
    ASSERT_NE(modeBox, nullptr);
    EXPECT_EQ(modeBox->currentIndex(), -1);
    EXPECT_EQ(modeBox->count(), 2);
}

// Opens, optionally changes and commits one editor per row. The node map keeps its values from row
// to row, which is why the unchanged row of a node stands before the changed one.
TEST_F(FeatureEditDelegateTest, OnlyAValueTheUserChangedIsWritten)
{
    // With 9 in the register the box opens without a choice. Committing it untouched must leave
    // the 9 alone, while choosing index 1 writes Red.
    ASSERT_TRUE(map->setRegister("Channel1Color", 9)); // no entry has this value
    struct Case {
        const char* name;
        std::function<void(QWidget*)> change; // null: the user changes nothing
        const char* written;                  // null: nothing is written
    };
    // 4611686018427387905 is 2^62 + 1. A double would round it to ...904, so the row fails if the
    // value passes through floating point anywhere between the editor and the reader. The PMChange
    // row shows that committing a button does not run its command.
    const Case cases[] = {
        {"AutoExposure", nullptr, nullptr},
        {"AutoExposure", [](QWidget* e) { qobject_cast<QComboBox*>(e)->setCurrentIndex(1); }, "AutoExposure=true"},
        {"ExposureTime", nullptr, nullptr},
        {"ExposureTime", [](QWidget* e) { qobject_cast<Int64SpinBox*>(e)->setValue(5000); }, "ExposureTime=5000"},
        {"DisplayResultCount", [](QWidget* e) { qobject_cast<Int64SpinBox*>(e)->setValue(4611686018427387905LL); },
         "DisplayResultCount=4611686018427387905"},
        {"Gain", nullptr, nullptr},
        {"Gain", [](QWidget* e) { qobject_cast<QDoubleSpinBox*>(e)->setValue(1.23); }, "Gain=1.23"},
        {"Channel1Color", nullptr, nullptr},
        {"Channel1Color", [](QWidget* e) { qobject_cast<QComboBox*>(e)->setCurrentIndex(1); }, "Channel1Color=Red"},
        {"TriggerMode", nullptr, nullptr},
        {"PMName", nullptr, nullptr},
        {"PMName", [](QWidget* e) { qobject_cast<QLineEdit*>(e)->setText(QStringLiteral("Linie 4")); },
         "PMName=Linie 4"},
        {"PMChange", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.change ? " changed" : " unchanged"));
        std::unique_ptr<QWidget> editor = editorFor(c.name);
        ASSERT_NE(editor, nullptr);
        if (c.change)
            c.change(editor.get());
        // Cleared after the change, so that the log holds what the commit does and not the reads
        // that filled the editor.
        map->clearCalls();
        commit(editor.get(), c.name);
        // The whole list is compared, so a value written twice fails just like a value not
        // written.
        const std::vector<std::string> expected =
            c.written ? std::vector<std::string>{c.written} : std::vector<std::string>{};
        EXPECT_EQ(map->writes(), expected);
    }
}

// A number typed outside the node's range stays in the open editor as typed, refused with the reason, and nothing
// is written, neither at Enter nor when the user moves on (the integer editor used to write the nearest end of the
// range, the float editor its last value); a number in range is written.
TEST_F(FeatureEditDelegateTest, NumbersOutOfRangeAreRefusedAsTypedAndNotWritten)
{
    enum class End { Enter, MoveOn };
    const struct {
        const char* name;
        const char* typed; // null: one past the editor's maximum
        End end;
        const char* written; // null: nothing is written
    } cases[] = {
        {"ExposureTime", "5", End::Enter, nullptr},
        {"ExposureTime", "2000000", End::Enter, nullptr},
        {"ExposureTime", "2000000", End::MoveOn, nullptr},
        {"ExposureTime", "99999999999999999999", End::Enter, nullptr},
        {"Gain", nullptr, End::Enter, nullptr},
        {"Gain", nullptr, End::MoveOn, nullptr},
        {"ExposureTime", "5000", End::Enter, "ExposureTime=5000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + (c.typed ? c.typed : "past the maximum"));
        const QModelIndex index = at(c.name, 1);
        view->setCurrentIndex(index);
        // Opens the editor the way the view does, so that Enter and a change of the current cell
        // go through the view's own commit and close handling.
        view->edit(index);
        auto* box = view->viewport()->findChild<QAbstractSpinBox*>();
        ASSERT_NE(box, nullptr);
        // Keyboard focus needs an active window; without it the setFocus below would not take
        // effect and the move-on rows would test nothing.
        ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
        box->setFocus(Qt::MouseFocusReason);
        QString typed = QLatin1String(c.typed);
        if (!c.typed) {
            auto* floatBox = qobject_cast<QDoubleSpinBox*>(box);
            ASSERT_NE(floatBox, nullptr);
            // Written with the editor's own number of decimals, so that the text typed can be
            // compared with the text the box shows afterwards.
            typed = QString::number(floatBox->maximum() + 1, 'f', floatBox->decimals());
        }
        map->clearCalls();
        // Selects the old value so that the first key replaces it; otherwise the digits would be
        // added to the number already there.
        box->selectAll();
        QTest::keyClicks(box, typed);
        if (c.end == End::Enter)
            QTest::keyClick(box, Qt::Key_Return);
        else
            view->setCurrentIndex(at("AutoExposure", 1));
        // Lets posted events run first, so that a commit or close that was queued has happened
        // before the log is compared.
        QCoreApplication::processEvents();
        const std::vector<std::string> expected =
            c.written ? std::vector<std::string>{c.written} : std::vector<std::string>{};
        EXPECT_EQ(map->writes(), expected);
        if (!c.written) {
            if (c.end == End::Enter) {
                // The same pointer must be found, not merely some spin box: a closed and reopened
                // editor would have lost the typed text. In the move-on rows box is not touched
                // again, since the view may have given it up.
                ASSERT_EQ(view->viewport()->findChild<QAbstractSpinBox*>(), box) << "the editor stays open";
                EXPECT_EQ(box->text(), typed);
                EXPECT_TRUE(LxViewer::isInputRefused(box));
            }
            // The reason has to show at both ends, also when the user has already left the cell.
            EXPECT_FALSE(QToolTip::text().isEmpty());
            EXPECT_TRUE(QToolTip::text().startsWith(QStringLiteral("Enter a"))) << qPrintable(QToolTip::text());
        }
        // Takes this row's tool tip away, so that the next row cannot pass on an old text.
        QToolTip::hideText();
        view->setCurrentIndex(at("AutoExposure", 0));
        QCoreApplication::processEvents();
        // Deferred deletions stay pending in processEvents when no event loop is running. An old
        // spin box left below the viewport could be the one that findChild returns in the next
        // row.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Making a value cell current may open its editor and leaving it closes it again, so each step of
// the loop is a chance for an unwanted write. TriggerMode holds 7, which is no entry, the case
// where a box could commit a choice nobody made.
TEST_F(FeatureEditDelegateTest, MovingThroughValueCellsWritesNothing)
{
    ASSERT_TRUE(map->setRegister("TriggerMode", 7));
    map->clearCalls();
    for (const char* name : {"AutoExposure", "ExposureTime", "Gain", "TriggerMode", "PMName", "DisplayResultCount",
                             "Gain", "AutoExposure", "PMChange", "ExposureTime"}) {
        const QModelIndex index = at(name, 1);
        view->setCurrentIndex(index);
        QCoreApplication::processEvents();
    }
    // Moves to a name cell, which has no editor, so that the last value cell is left as well
    // before the log is checked.
    view->setCurrentIndex(at("Gain", 0));
    EXPECT_TRUE(map->writes().empty());
    // An empty write log would prove nothing if the cells had not been read at all.
    EXPECT_GT(map->count("GetFloatValueEx", "Gain"), 0) << "editors were opened and filled";
}

TEST_F(FeatureEditDelegateTest, FloatEditorsShowTheIncrementsDecimals)
{
    struct Case {
        double increment;
        int decimals;
    };
    // The decimals follow the size of the increment, between 2 and 6: 0.1 needs one but gets 2,
    // 0.001 gets 3, and 1e-9 stops at 6. 0.00025 gets 4, the place of its first digit, not the 5
    // it would take to write it whole. Zero and negative increments fall back to 2.
    const Case cases[] = {{0.1, 2},  {0.01, 2}, {0.001, 3}, {0.00025, 4}, {1e-5, 5},
                          {1e-9, 6}, {0.25, 2}, {5.0, 2},   {0.0, 2},     {-1.0, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.increment);
        EXPECT_EQ(FeatureEditDelegate::decimalsForIncrement(c.increment), c.decimals);
    }

    Script script;
    // Answers from the script in place of the node map. It looks at the script when asked, so the
    // values set after this line count.
    ScriptedNodeApi scripted(script);
    script.floatValue = _QEL_FLOAT_VALUE_{0.125, 10.0, 0.0, 0.001};
    std::unique_ptr<QWidget> editor = editorFor("Gain");
    auto* box = qobject_cast<QDoubleSpinBox*>(editor.get());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->decimals(), 3);
    // QDoubleSpinBox rounds a value to its current decimals, so 0.125 arrives whole only if the
    // three decimals are set before the value; with two it would become a neighbour such as 0.13.
    EXPECT_EQ(box->value(), 0.125);
    EXPECT_EQ(box->singleStep(), 0.001);

    script.floatValue = _QEL_FLOAT_VALUE_{0.5, 10.0, 0.0, 0.0};
    std::unique_ptr<QWidget> stepless = editorFor("Gain");
    // An increment of 0 must not become the step, or the arrows would do nothing; the editor takes
    // 0.1 instead.
    EXPECT_EQ(qobject_cast<QDoubleSpinBox*>(stepless.get())->singleStep(), 0.1);
}

// The inked columns of a painted cell and its darkest grey level.
struct Ink {
    // -1 stands for a cell without ink. Tests check left before they use the width or the grey
    // level.
    int left = -1, right = -1;
    int darkest = 255;
};

// Scans the whole image, including any part outside the painted cell, so text that runs over its
// edge is found too.
Ink inkOf(const QImage& image)
{
    Ink ink;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const int grey = qGray(image.pixel(x, y));
            // Leaves out the white ground and the faintest edges of smoothed glyphs.
            if (grey > 235)
                continue;
            ink.darkest = std::min(ink.darkest, grey);
            ink.left = ink.left < 0 ? x : std::min(ink.left, x);
            ink.right = std::max(ink.right, x);
        }
    }
    return ink;
}

TEST_F(FeatureEditDelegateTest, ValuesThatCannotBeWrittenArePaintedGrey)
{
    map->setFloat("Gain", 2.5);
    auto paintCell = [&] {
        const QModelIndex index = at("Gain", 1);
        QStyleOptionViewItem option = optionFor(index);
        option.rect = QRect(0, 0, 200, 30);
        // A selected cell would be filled with the highlight colour, which would count as ink over
        // its full width.
        option.state &= ~QStyle::State_Selected;
        QImage image(200, 30, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        delegate()->paint(&painter, option, index);
        painter.end();
        return inkOf(image);
    };
    const Ink writable = paintCell();
    map->setAccess("Gain", QelCam_NodeAccessMode_RO);
    const Ink readOnly = paintCell();

    // Needed before the grey checks: an empty image has a darkest level of 255 and would pass as
    // grey text.
    ASSERT_GE(writable.left, 0);
    ASSERT_GE(readOnly.left, 0);
    // The limits 100 and 110 leave a gap, so the two paints must differ clearly and not by a shade
    // of smoothing.
    EXPECT_LT(writable.darkest, 100) << "normal text";
    EXPECT_GT(readOnly.darkest, 110) << "grey text";
    // "2.500" against "2.5": the fixed three decimals of a value only shown.
    EXPECT_GT(readOnly.right - readOnly.left, writable.right - writable.left);
}

// The cells keep their laid-out texts between paints: a changed value is drawn anew, a value wider than its cell is
// cut to it (with an ellipsis) in any width, and a name is drawn as well as a value.
TEST_F(FeatureEditDelegateTest, CellsShowTheCurrentTextCutToTheirWidth)
{
    auto paintCell = [&](const char* name, int column, int width) {
        const QModelIndex index = at(name, column);
        QStyleOptionViewItem option = optionFor(index);
        option.rect = QRect(0, 0, width, 30);
        option.state &= ~QStyle::State_Selected;
        // 40 pixels wider than the cell, so text drawn past the cell's edge lands in the image and
        // is noticed instead of being cut off by the image itself.
        QImage image(width + 40, 30, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        delegate()->paint(&painter, option, index);
        painter.end();
        return inkOf(image);
    };
    ASSERT_TRUE(map->setString("PMName", "P"));
    const Ink shortName = paintCell("PMName", 1, 300);
    // Same cell and same width as before, with just the value changed: a layout reused without
    // looking at the text would draw the single P again.
    ASSERT_TRUE(map->setString("PMName", "Project with a long name"));
    const Ink longName = paintCell("PMName", 1, 300);
    ASSERT_GE(shortName.left, 0);
    EXPECT_GT(longName.right - longName.left, 4 * (shortName.right - shortName.left)) << "the new value, not the old";
    // The text stays while the width changes, so a layout kept for another width would show.
    // Columns count from 0: at width 60 the last one allowed is 59.
    for (int width : {60, 90, 140}) {
        const Ink cut = paintCell("PMName", 1, width);
        EXPECT_GE(cut.left, 0) << width;
        EXPECT_LT(cut.right, width) << width;
    }
    EXPECT_GE(paintCell("PMName", 0, 200).left, 0) << "the name column";
}

TEST_F(FeatureEditDelegateTest, CommandsRunOnTheirButtonOnlyAndAProjectChangeIsAnnounced)
{
    // Set up before anything is selected or clicked, so that an announcement sent too early is
    // caught as well.
    BusListener userSetLoad(QStringLiteral("UserSetLoad"));
    for (const char* name : {"ResetStatistics", "PMChange"}) {
        view->setCurrentIndex(at(name, 0));
        view->setCurrentIndex(at(name, 1));
    }
    // Covers both commands, whose value cells have been current and, for the first, left again.
    EXPECT_TRUE(map->writes().empty()) << "selecting a command runs nothing";

    std::unique_ptr<QWidget> reset = editorFor("ResetStatistics");
    std::unique_ptr<QWidget> change = editorFor("PMChange");
    QElapsedTimer clock;
    // Started before the clicks, so the time measured includes the delay in full.
    clock.start();
    qobject_cast<QPushButton*>(reset.get())->click();
    qobject_cast<QPushButton*>(change.get())->click();
    EXPECT_EQ(map->writes(), (std::vector<std::string>{"ResetStatistics", "PMChange"}));
    // Checked right after the clicks: the announcement must not be sent from within the click.
    EXPECT_TRUE(userSetLoad.payloads.isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !userSetLoad.payloads.isEmpty(); }, 30000));
    EXPECT_GE(clock.elapsed(), FeatureEditDelegate::kUserSetLoadDelayMs);
    // ResetStatistics was clicked first, so an announcement of its own with the same delay would
    // be due no later than the one waited for.
    ASSERT_EQ(userSetLoad.payloads.size(), 1) << "the other command announces nothing";
    EXPECT_EQ(userSetLoad.payloads.first().value(QStringLiteral("IDevice")).value<IDevice>(), device);
}

// Checks that an announcement still waiting is dropped when the view goes, instead of firing
// afterwards for a delegate that no longer exists.
TEST_F(FeatureEditDelegateTest, TheAnnouncementGoesWithTheDelegate)
{
    BusListener userSetLoad(QStringLiteral("UserSetLoad"));
    std::unique_ptr<QWidget> change = editorFor("PMChange");
    qobject_cast<QPushButton*>(change.get())->click();
    // The editor has to go before the view: it is a child of the viewport, and the view would
    // otherwise delete it while the unique_ptr still owns it.
    change.reset();
    view.reset();
    // A timer of the same delay started later fires after the announcement would have.
    bool later = false;
    QTimer::singleShot(FeatureEditDelegate::kUserSetLoadDelayMs, Qt::PreciseTimer, [&] { later = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return later; }, 30000));
    EXPECT_TRUE(userSetLoad.payloads.isEmpty());
}

} // namespace
