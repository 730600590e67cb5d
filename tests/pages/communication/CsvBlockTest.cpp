// The CSV block and its field dialog over an in-memory reader, offscreen: the rows in order, the folder chooser
// (a cancel changes nothing), the Select All states, the sixteen writes in map order on Save and none on Cancel.
#include "CommPageTestSupport.h"

#include "CSVOutputOptionWdg.h"
#include "CSVSubWdg.h"
#include "PageRules.h"

#include "GuiTestSupport.h"

#include "paramrows/IpValidator.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTimer>
#include <QVector>

#include <memory>

using namespace commtest;

namespace {

// Holds the reader and the page built on it. `open` is declared before `page`, so the page is
// destroyed first, while its device still exists.
struct ShownCsv {
    OpenReader open;
    std::unique_ptr<CSVSubWdg> page;
    explicit ShownCsv(const std::function<void(qeltest::InMemoryReader&)>& setUp = {})
    {
        // The preset values must be in the reader before the page is built on it. The check is
        // needed because calling an empty std::function throws.
        if (setUp)
            setUp(open.reader);
        page = std::make_unique<CSVSubWdg>(open.device, nullptr);
        page->resize(600, 500);
        EXPECT_TRUE(lxtest::showAndWait(*page));
        // Drops what building and showing the page logged, so a test's expected writes are those
        // of its own actions.
        open.reader.clearLog();
    }
};

// Must be called before the code that opens the dialog, since that call blocks until the dialog
// closes. The zero timer then fires inside the dialog's own event loop. `act` is captured by value
// because this function has returned by then, and it has to close the dialog or the blocked call
// never comes back.
void onNextDialog(const std::function<void(CSVOutputOptionWdg*)>& act)
{
    QTimer::singleShot(0, [act] {
        QTRY_VERIFY(QApplication::activeModalWidget() != nullptr);
        act(qobject_cast<CSVOutputOptionWdg*>(QApplication::activeModalWidget()));
    });
}

} // namespace

TEST(CsvBlock, RowsFolderChooserAndAddressValidator)
{
    ShownCsv csv([](qeltest::InMemoryReader& reader) { reader.setValue("CSVSavePath", "/data/old"); });
    QStringList labels;
    for (QWidget* widget : csv.page->items())
        labels << static_cast<ParamPageWidgetItem*>(widget)->displayName();
    EXPECT_EQ(labels, QStringList({"Enable", "Save to remote host", "File storage path", "File name",
                                   "Timestamp in filename", "Output Strategy", "Output option"}));
    EXPECT_EQ(csv.page->savePathEdit()->text(), "/data/old");
    auto* ip = editorOf<QLineEdit>(csv.page->serverIpItem());
    ASSERT_NE(ip, nullptr);
    EXPECT_NE(dynamic_cast<const IpValidator*>(ip->validator()), nullptr);

    // Cancelled: nothing changes, on screen or reader.
    csv.page->setFolderChooser([](QWidget*) { return QString(); });
    // The chooser function replaces a real folder dialog, so the click completes without a modal
    // loop; an empty string stands for a cancel.
    csv.page->savePathButton()->click();
    EXPECT_EQ(csv.page->savePathEdit()->text(), "/data/old");
    EXPECT_TRUE(csv.open.reader.writes().isEmpty());
    // Chosen: shown at once and written once, the rest not read again.
    csv.page->setFolderChooser([](QWidget*) { return QStringLiteral("/data/new"); });
    csv.page->savePathButton()->click();
    EXPECT_EQ(csv.page->savePathEdit()->text(), "/data/new");
    EXPECT_EQ(csv.open.reader.writes(), QStringList({"CSVSavePath=/data/new"}));
    // Guards against a full refresh after one write: a row unrelated to the folder must not be
    // asked again.
    EXPECT_EQ(csv.open.accessReads("CSVEnable"), 0);
}

TEST(CsvBlock, SelectAllFollowsTheFields)
{
    CSVOutputOptionWdg dialog(nullptr);
    QMap<QString, bool> flags;
    // One flag of sixteen is on, which is neither none nor all, so Select All has to start
    // partially checked.
    for (const QString& feature : commpage::csvFieldFeatures())
        flags.insert(feature, feature == "PPMEnable");
    dialog.setOutputOptions(flags);
    QCheckBox* all = dialog.selectAllBox();
    EXPECT_EQ(all->checkState(), Qt::PartiallyChecked);
    EXPECT_TRUE(dialog.boxOf("PPMEnable")->isChecked());
    ASSERT_TRUE(lxtest::showAndWait(dialog));

    // The boxes of the less obvious features.
    const struct {
        const char* feature;
        const char* text;
    } names[] = {{"CodeQualityRatingEnable", "Quality Grade"}, {"PositioningTimeEnable", "Localization Time"},
                 {"TriggerTimeEnable", "Trigger Timestamp"},   {"TriggerCountEnable", "Trigger Number"},
                 {"CodeScoreEnable", "Decoding Score"},        {"ParamGroupIDEnable", "Param Group Number"}};
    // The boxes are looked up by feature name, since the label can differ from it: CodeScoreEnable
    // shows as "Decoding Score".
    for (const auto& n : names)
        EXPECT_EQ(dialog.boxOf(n.feature)->text(), n.text);

    all->click(); // partially checked: all sixteen
    EXPECT_EQ(all->checkState(), Qt::Checked);
    QMap<QString, bool> back;
    dialog.getOutputOptions(back);
    EXPECT_EQ(back.values(), QVector<bool>(16, true).toList());
    // Fifteen of sixteen boxes stay ticked, so Select All falls back to partial; the second click
    // restores the sixteenth and with it the full check.
    dialog.boxOf("CodeTypeEnable")->click();
    EXPECT_EQ(all->checkState(), Qt::PartiallyChecked);
    dialog.boxOf("CodeTypeEnable")->click();
    EXPECT_EQ(all->checkState(), Qt::Checked);
    all->click(); // checked: none
    EXPECT_EQ(all->checkState(), Qt::Unchecked);
    // `back` still holds sixteen true values from above, so sixteen false ones show that
    // getOutputOptions overwrites each entry.
    dialog.getOutputOptions(back);
    EXPECT_EQ(back.values(), QVector<bool>(16, false).toList());
    EXPECT_FALSE(dialog.boxOf("DetectionResultEnable")->isChecked());
}

TEST(CsvBlock, SaveWritesTheSixteenFlagsInMapOrderAndCancelNothing)
{
    ShownCsv csv([](qeltest::InMemoryReader& reader) {
        for (const QString& feature : commpage::csvFieldFeatures())
            reader.setValue(feature, feature == "CodeStringEnable");
    });
    onNextDialog([](CSVOutputOptionWdg* dialog) {
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->boxOf("CodeStringEnable")->isChecked()) << "the reader's flags";
        dialog->boxOf("PPMEnable")->click();
        dialog->cancelButton()->click();
    });
    // Returns only after the dialog has closed, so the reader can be checked straight away.
    csv.page->onOptionButtonClicked();
    EXPECT_TRUE(csv.open.reader.writes().isEmpty());
    EXPECT_FALSE(csv.page->outputOptions().value("PPMEnable"));

    // PPMEnable is clicked a second time in a new dialog. Had the cancelled tick been kept, this
    // click would turn the flag off and the expected "PPMEnable=1" would fail.
    onNextDialog([](CSVOutputOptionWdg* dialog) {
        dialog->boxOf("PPMEnable")->click();
        dialog->saveButton()->click();
    });
    csv.page->onOptionButtonClicked();
    QStringList expected;
    // Unchanged flags are expected too: two end in "=1" and the other fourteen in "=0", in the
    // order of csvFieldFeatures().
    for (const QString& feature : commpage::csvFieldFeatures())
        expected << feature + "=" + (feature == "PPMEnable" || feature == "CodeStringEnable" ? "1" : "0");
    EXPECT_EQ(csv.open.reader.writes(), expected);
}
