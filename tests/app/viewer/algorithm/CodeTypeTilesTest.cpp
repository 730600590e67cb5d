// The code-type block over an in-memory reader: the Pharmacode rule as a table of (tiles on, click, answer) and
// the writes it makes, the title's double notification on a click, tiles and titles that spring back when the
// reader or the user refuses, the label as part of the switch, a failed read, and a block taken away while its
// question is open.
#include "algorithm/CodeItemWidget.h"
#include "algorithm/CodeParamCfgWidget.h"
#include "algorithm/CodeTypeWidget.h"

#include "DecodingTestSupport.h"
#include "GuiTestSupport.h"

#include <LxCommonGUI/LxMultiCheckTitleWidget.h>

#include <QCheckBox>
#include <QLabel>
#include <QRegularExpression>
#include <QPushButton>
#include <QSignalSpy>

#include <memory>

using namespace algotest;
using LxViewer::LxMultiCheckTitleWidget;

namespace {

// The order counts: assigned(kOneD, ...) is compared element by element with the log of writes, so
// these names stand in the order in which the Barcode title writes its tiles. PHARMACODE is left
// out because that title does not write it with the others.
const QStringList kOneD = {"CODE39",  "CODE128",     "CODE93",
                           "ITF",     "EAN8",        "EAN13",
                           "UPC_A",   "UPC_E",       "GS1_128",
                           "GS1_DATABAR_EXPANDED",   "DATABAR_LIMITED",
                           "DATABAR_OMNIDIRECTIONAL", "INT2OF5",
                           "MSI",     "CODABAR"};
// Block sets a value for each of these, so a code missing from a case's list is really off in the
// reader and not merely unset.
const QStringList kAllCodes = kOneD + QStringList{"PHARMACODE", "QRCODE", "MICROQR", "DATAMATRIX", "PDF417"};

// Gives the names in the form the reader logs its writes, order kept: {"QRCODE", "MICROQR"} with
// on = true becomes "QRCODE=1", "MICROQR=1".
QStringList assigned(const QStringList& features, bool on)
{
    QStringList out;
    for (const QString& feature : features)
        out << feature + (on ? QStringLiteral("=1") : QStringLiteral("=0"));
    return out;
}

// The block of one open in-memory reader, shown, with its code parameter block shown beside it; the reader's code
// types are set before the block first reads them.
struct Block {
    // Declared first so that it is destroyed last: members go in reverse order, block before
    // params and both before the reader they work on.
    OpenReader open;
    std::unique_ptr<CodeParamCfgWidget> params;
    std::unique_ptr<CodeTypeWidget> block;

    explicit Block(const QStringList& on)
    {
        for (const QString& code : kAllCodes)
            open.reader.setValue(code, on.contains(code));
        params = std::make_unique<CodeParamCfgWidget>(open.device, nullptr);
        block = std::make_unique<CodeTypeWidget>(open.device, nullptr);
        // Ownership stays with the unique_ptr in this struct; the block is only told which
        // parameter block to refresh after a switch.
        block->codeParamCfgWidget = params.get();
        block->resize(600, 900);
        params->resize(400, 1400);
        EXPECT_TRUE(lxtest::showAndWait(*params));
        EXPECT_TRUE(lxtest::showAndWait(*block));
        // What showing the widgets has queued must run before the log is cleared, or its reads
        // would be counted with those of the test's first click.
        QCoreApplication::processEvents();
        open.reader.clearLog();
    }

    // Returns nullptr for a name no tile carries. click() uses the result directly, so it must be
    // given a code the block has.
    CodeItemWidget* tile(const QString& feature) const
    {
        for (CodeItemWidget* tile : block->tiles())
            if (tile->featureName() == feature)
                return tile;
        return nullptr;
    }
    QCheckBox* titleBox(LxMultiCheckTitleWidget* title) const
    {
        // The box is reached by its object name, so a new name in the title widget has to be
        // followed here.
        return title->findChild<QCheckBox*>(QStringLiteral("LxMultiCheckTitleWidgetCheckBox"));
    }
    // A question raised by the click is open inside this call, which comes back once it is
    // answered. An Answerer therefore has to exist before the click.
    void click(const QString& feature) { QTest::mouseClick(tile(feature)->button(), Qt::LeftButton); }
    // A click on the title's box; the Barcode title handles it when the event loop comes back.
    void clickTitle(LxMultiCheckTitleWidget* title)
    {
        QTest::mouseClick(titleBox(title), Qt::LeftButton);
        QCoreApplication::processEvents();
    }
    // Accepted writes in the order made. A refused one is missing: with PHARMACODE set to fail, a
    // confirmed click on CODE39 leaves just "CODE39=1".
    QStringList writes() const { return open.reader.writes(); }
};

enum class Click { Pharmacode, Code39, BarcodeTitle };

} // namespace

// A question is due when Pharmacode goes on beside another 1D code, or when another 1D code or the
// Barcode title is clicked while Pharmacode is on. Yes first switches off what is in the way and
// then does what was clicked; No writes nothing. Each case gets a fresh block, so none inherits
// the state of the one before.
TEST(CodeTypeTiles, PharmacodeRule)
{
    const QStringList othersOn = {"CODE39", "CODE128"};
    struct Case {
        const char* name;
        QStringList on;
        Click click;
        const char* answer; // button name; nullptr: no question expected
        QStringList writes;
    } const cases[] = {
        {"pharmacode alone", {}, Click::Pharmacode, nullptr, {"PHARMACODE=1"}},
        {"pharmacode switched off", {"PHARMACODE"}, Click::Pharmacode, nullptr, {"PHARMACODE=0"}},
        {"pharmacode beside others, yes", othersOn, Click::Pharmacode, "confirmButton",
         assigned(othersOn, false) + QStringList{"PHARMACODE=1"}},
        {"pharmacode beside others, no", othersOn, Click::Pharmacode, "cancelButton", {}},
        {"other code, no pharmacode", {}, Click::Code39, nullptr, {"CODE39=1"}},
        {"other code beside pharmacode, yes", {"PHARMACODE"}, Click::Code39, "confirmButton",
         {"PHARMACODE=0", "CODE39=1"}},
        {"other code beside pharmacode, no", {"PHARMACODE"}, Click::Code39, "cancelButton", {}},
        {"other code switched off beside pharmacode asks too", {"PHARMACODE", "CODE39"}, Click::Code39,
         "confirmButton", {"PHARMACODE=0", "CODE39=0"}},
        {"barcode title, no pharmacode", {}, Click::BarcodeTitle, nullptr, assigned(kOneD, true)},
        {"barcode title beside pharmacode, yes", {"PHARMACODE"}, Click::BarcodeTitle, "confirmButton",
         QStringList{"PHARMACODE=0"} + assigned(kOneD, true)},
        {"barcode title beside pharmacode, no", {"PHARMACODE"}, Click::BarcodeTitle, "cancelButton", {}},
        {"barcode title from checked", kOneD, Click::BarcodeTitle, nullptr, assigned(kOneD, false)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Block block(c.on);
        // A case without a question still gets an answerer, set to cancel: an unexpected question
        // is then closed and counted by asked().
        Answerer answerer(QString::fromLatin1(c.answer ? c.answer : "cancelButton"));
        switch (c.click) {
        case Click::Pharmacode:
            block.click("PHARMACODE");
            break;
        case Click::Code39:
            block.click("CODE39");
            break;
        case Click::BarcodeTitle:
            block.clickTitle(block.block->barcodeTitle());
            break;
        }
        EXPECT_EQ(answerer.asked(), c.answer ? 1 : 0);
        // Order and extent are both checked. With CODE39 and CODE128 on, Yes must give CODE39=0,
        // CODE128=0, PHARMACODE=1; writing PHARMACODE first, or also writing codes that were off
        // already, would fail.
        EXPECT_EQ(block.writes(), c.writes);
        // Every tile shows what the reader now holds.
        for (CodeItemWidget* tile : block.block->tiles())
            EXPECT_EQ(tile->isChecked(), block.open.reader.value(tile->featureName()).toBool())
                << tile->featureName().toStdString();
    }
}

TEST(CodeTypeTiles, QuestionsAreTheBlocksOwnTexts)
{
    Block block({"CODE39"});
    Answerer answerer(QStringLiteral("cancelButton"));
    block.click("PHARMACODE");
    // The No above left CODE39 on. The roles are swapped straight in the reader, without a
    // question, and updateWidget() brings the tiles in line before the next click.
    block.open.reader.setValue("CODE39", false);
    block.open.reader.setValue("PHARMACODE", true);
    block.block->updateWidget();
    block.click("CODE39");
    // Fatal on purpose, since the two lines below index into the list.
    ASSERT_EQ(answerer.texts().size(), 2);
    EXPECT_TRUE(answerer.texts().at(0).endsWith("Do you want to deselect the other 1D barcodes?"));
    // The spelling is that of the source text, which is also the key the language files are looked
    // up by. It has to match the block letter for letter.
    EXPECT_TRUE(answerer.texts().at(1).endsWith("Do you want to deselect the harmacode?"));
}

TEST(CodeTypeTiles, TitleClickIsNotifiedTwiceAndActsOnce)
{
    Block block({});
    LxMultiCheckTitleWidget* title = block.block->twoDimensionalTitle();
    // The spy counts the title's own signal, while the writes below show how often the block acted
    // on it.
    QSignalSpy notified(title, &LxMultiCheckTitleWidget::pCheckStateChanged);
    block.clickTitle(title);
    // Unchecked -> partial -> checked: two notifications, both reading checked.
    EXPECT_EQ(notified.count(), 2);
    EXPECT_EQ(title->getCheckState(), Qt::Checked);
    EXPECT_EQ(block.writes(), assigned({"QRCODE", "MICROQR", "DATAMATRIX"}, true));
    // The group's count rows and the code parameter block are read once for the click.
    QCoreApplication::processEvents();
    EXPECT_EQ(block.open.accessReads("QRCodeNum"), 2);
    // DecodeDirection is a row of the code parameter block, so its count tells how often that
    // block was refreshed: once, in spite of two notifications and three writes.
    EXPECT_EQ(block.open.accessReads("DecodeDirection"), 1);

    block.open.reader.clearLog();
    block.clickTitle(title);
    // The spy runs on from 2, so going from checked to unchecked adds a single notification; there
    // is no partial step on the way down.
    EXPECT_EQ(notified.count(), 3);
    EXPECT_EQ(title->getCheckState(), Qt::Unchecked);
    EXPECT_EQ(block.writes(), assigned({"QRCODE", "MICROQR", "DATAMATRIX"}, false));
}

TEST(CodeTypeTiles, TileClickRefreshesItsGroupAndTheParametersOnce)
{
    Block block({});
    QSignalSpy changed(block.tile("PDF417"), &CodeItemWidget::checkChanged);
    block.click("PDF417");
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(block.block->stackedTitle()->getCheckState(), Qt::Checked);
    // The clicked tile's own group reads its count row before the event loop runs again; the
    // Barcode group, whose count is BarcodeNum, is left alone.
    EXPECT_EQ(block.open.accessReads("PDF417CodeNum"), 1);
    EXPECT_EQ(block.open.accessReads("BarcodeNum"), 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(block.open.accessReads("DecodeDirection"), 1);
    // The whole style string is compared, font size included, so a change to the look of a checked
    // label has to be made here as well.
    EXPECT_EQ(block.tile("PDF417")->label()->styleSheet(), "font-size: 12px; color: rgba(75, 210, 149, 1);");
}

TEST(CodeTypeTiles, RefusedWritesAndAnswersSpringBack)
{
    {
        SCOPED_TRACE("the reader refuses a tile");
        Block block({"CODE128"});
        block.open.reader.failWrites("CODE39", qeltest::ReaderCode::NotWritable);
        // Taken before the click, so the check below needs no copy of the unchecked style.
        const QString labelStyle = block.tile("CODE39")->label()->styleSheet();
        QSignalSpy changed(block.tile("CODE39"), &CodeItemWidget::checkChanged);
        block.click("CODE39");
        EXPECT_FALSE(block.tile("CODE39")->isChecked());
        EXPECT_EQ(changed.count(), 0);
        EXPECT_EQ(block.tile("CODE39")->label()->styleSheet(), labelStyle);
        // CODE128 is still on and CODE39 is not, so the group stays mixed.
        EXPECT_EQ(block.block->barcodeTitle()->getCheckState(), Qt::PartiallyChecked);
        // The parameter block may be refreshed as late as the next event loop round, so a count of
        // 0 means something only after this.
        QCoreApplication::processEvents();
        EXPECT_EQ(block.open.accessReads("DecodeDirection"), 0);
    }
    {
        SCOPED_TRACE("a partial Barcode title refused by the user returns to what the tiles show");
        Block block({"CODE39", "PHARMACODE"});
        ASSERT_EQ(block.block->barcodeTitle()->getCheckState(), Qt::PartiallyChecked);
        Answerer answerer(QStringLiteral("cancelButton"));
        // The click moves the box away from partial before the question is answered, so No has to
        // put the old state back.
        block.clickTitle(block.block->barcodeTitle());
        EXPECT_EQ(answerer.asked(), 1);
        EXPECT_EQ(block.block->barcodeTitle()->getCheckState(), Qt::PartiallyChecked);
        EXPECT_TRUE(block.writes().isEmpty());
        QCoreApplication::processEvents();
        EXPECT_EQ(block.open.accessReads("BarcodeNum"), 0);
        EXPECT_EQ(block.open.accessReads("DecodeDirection"), 0);
    }
    {
        SCOPED_TRACE("Pharmacode refuses to go off: it stays on, the other code still goes on");
        Block block({"PHARMACODE"});
        block.open.reader.failWrites("PHARMACODE", qeltest::ReaderCode::NotWritable);
        Answerer answerer(QStringLiteral("confirmButton"));
        // The refusal comes after the user's Yes and does not stop the click, so the reader ends
        // up with both codes on and the tiles show just that.
        block.click("CODE39");
        EXPECT_EQ(block.writes(), QStringList{"CODE39=1"});
        EXPECT_TRUE(block.tile("PHARMACODE")->isChecked());
        EXPECT_TRUE(block.tile("CODE39")->isChecked());
    }
    {
        SCOPED_TRACE("a title whose tiles are refused keeps the clicked state until the next refresh");
        Block block({});
        block.open.reader.failWrites("MICROQR", qeltest::ReaderCode::NotWritable);
        block.clickTitle(block.block->twoDimensionalTitle());
        EXPECT_EQ(block.writes(), assigned({"QRCODE", "DATAMATRIX"}, true));
        // The title is not recomputed from its tiles after its own click. updateWidget() reads
        // them again, finds two of three on, and turns it partial.
        EXPECT_EQ(block.block->twoDimensionalTitle()->getCheckState(), Qt::Checked);
        block.block->updateWidget();
        EXPECT_EQ(block.block->twoDimensionalTitle()->getCheckState(), Qt::PartiallyChecked);
    }
}

TEST(CodeTypeTiles, LabelPressSwitchesAndFailedReadShowsOff)
{
    Block block({"QRCODE"});
    EXPECT_TRUE(block.tile("QRCODE")->isChecked());
    // A press without a release is enough on the label, unlike the full click used for the button.
    QTest::mousePress(block.tile("MSI")->label(), Qt::LeftButton);
    EXPECT_EQ(block.writes(), QStringList{"MSI=1"});
    EXPECT_TRUE(block.tile("MSI")->isChecked());

    // The reader still holds QRCODE as on; it is the failed read that shows as off. The other two
    // codes of the group are off too, so the title becomes unchecked.
    block.open.reader.failReads("QRCODE", qeltest::ReaderCode::NotReadable);
    block.block->updateWidget();
    EXPECT_FALSE(block.tile("QRCODE")->isChecked());
    EXPECT_EQ(block.block->twoDimensionalTitle()->getCheckState(), Qt::Unchecked);
}

// Every tile shows its code's name whole (word by word on up to two lines), however long its words are in the
// font at hand: "GS1-DataBar Omnidirectional" was cut at the edge of a Barcode tile.
TEST(CodeTypeTiles, EveryNameShowsWhole)
{
    Block block({});
    for (CodeItemWidget* tile : block.block->tiles()) {
        QLabel* label = tile->label();
        // Measured in the label's own font, because widths differ from one machine's fonts to the
        // next.
        const QFontMetrics metrics = label->fontMetrics();
        // Splits at the places where the name may wrap: at spaces, and after a hyphen, which stays
        // with the word before it. "GS1-DataBar Omnidirectional" gives "GS1-", "DataBar" and
        // "Omnidirectional", and the widest of them must fit the label.
        for (const QString& word :
             label->text().split(QRegularExpression(QStringLiteral("(?<=-)|\\s+")), Qt::SkipEmptyParts))
            EXPECT_LE(metrics.horizontalAdvance(word), label->contentsRect().width())
                << tile->featureName().toStdString() << ": " << word.toStdString();
        // Two lines of the name below the picture fit the tile.
        EXPECT_LE(label->heightForWidth(label->width()), 2 * metrics.lineSpacing() + 2)
            << tile->featureName().toStdString();
    }
}

TEST(CodeTypeTiles, HiddenBlockReadsNothing)
{
    Block block({});
    block.block->hide();
    block.block->updateWidget();
    // The log was emptied when the block was set up, so a single call of whatever kind would show
    // here, and the message lists it.
    EXPECT_TRUE(block.open.calls().isEmpty()) << block.open.calls().join(", ").toStdString();
}

TEST(CodeTypeTiles, ReaderLostWhileAQuestionIsOpen)
{
    // The user says Yes to a reader that is gone meanwhile: nothing is written, every tile keeps what it showed.
    Block block({"CODE39", "CODE128"});
    Answerer answerer(QStringLiteral("confirmButton"));
    // The function runs in place of the usual press, so it has to press Yes itself once the reader
    // is gone.
    answerer.setInstead([&block] {
        block.open.reader.unplug();
        QApplication::activeModalWidget()->findChild<QPushButton*>(QStringLiteral("confirmButton"))->click();
    });
    block.click("PHARMACODE");
    EXPECT_EQ(answerer.asked(), 1);
    EXPECT_TRUE(block.writes().isEmpty());
    EXPECT_TRUE(block.tile("CODE39")->isChecked());
    EXPECT_FALSE(block.tile("PHARMACODE")->isChecked());
    QCoreApplication::processEvents();
}

TEST(CodeTypeTiles, BlockTakenAwayWhileItsQuestionIsOpen)
{
    struct Case {
        const char* name;
        QStringList on;
        Click click;
    } const cases[] = {{"pharmacode tile", {"CODE39"}, Click::Pharmacode},
                       {"other tile", {"PHARMACODE"}, Click::Code39},
                       {"barcode title", {"PHARMACODE"}, Click::BarcodeTitle}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Block block(c.on);
        Answerer answerer;
        // The block is destroyed inside the question's own event loop. When the click handler
        // resumes, its object no longer exists, so it has to notice this and return without
        // touching a member or writing to the reader.
        answerer.setInstead([&block] { block.block.reset(); });
        if (c.click == Click::BarcodeTitle)
            block.clickTitle(block.block->barcodeTitle());
        else
            block.click(c.click == Click::Pharmacode ? "PHARMACODE" : "CODE39");
        EXPECT_EQ(answerer.asked(), 1);
        EXPECT_EQ(block.block, nullptr);
        EXPECT_TRUE(block.writes().isEmpty());
        // Anything still queued by the click comes due here, while the trace still names the case.
        QCoreApplication::processEvents();
    }
}
