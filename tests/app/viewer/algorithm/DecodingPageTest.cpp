// The decoding page over in-memory readers: whether the code types are offered (recognition mode at binding, the
// OCR settings the bus announces, other readers' announcements), a hidden page or block reading nothing, one read
// of the code parameter block per page refresh and per tile click, its rows following what the reader offers and
// writing their own features, and the texts (labels and drop-down entries) after a language change.
#include "algorithm/AlgorithmCfgWidget.h"
#include "algorithm/CodeItemWidget.h"
#include "algorithm/CodeParamCfgWidget.h"
#include "algorithm/CodeTypeWidget.h"

#include "ui_AlgorithmCfgWidget.h"

#include "DecodingTestSupport.h"
#include "GuiTestSupport.h"

#include <LxCommonGUI/LxBlockWidget.h>
#include <LxCommonGUI/LxMultiCheckTitleWidget.h>
#include <lxviewercore/CoreEventBus.h>
#include <paramrows/CLabel.h>

#include <QComboBox>
#include <QTranslator>
#include <QPushButton>
#include <QSpinBox>

#include <memory>

using namespace algotest;
using rowstest::ScopedTranslator;

namespace {

// A page bound to one open in-memory reader; `prepare` sets the reader up before the page binds.
struct Page {
    // Declared before the page so that it outlives it: the page is destroyed first, with its
    // reader still there.
    OpenReader open;
    std::unique_ptr<AlgorithmCfgWidget> page;

    explicit Page(const std::function<void(qeltest::InMemoryReader&)>& prepare = {})
    {
        // An empty function is allowed and leaves the reader as it comes; calling it unchecked
        // would throw.
        if (prepare)
            prepare(open.reader);
        page = std::make_unique<AlgorithmCfgWidget>();
        // Binding already reads the recognition mode and builds the OCR block, so a value set
        // after this line would come too late for the first decision on the code types.
        page->setIDevice(open.device);
        page->resize(872, 1600);
    }
    Ui::AlgorithmCfgWidgetClass* ui() const { return page->ui; }
    // Shown with every block open, settled, the log cleared.
    bool showOpen()
    {
        for (LxViewer::LxBlockWidget* frame : page->findChildren<LxViewer::LxBlockWidget*>())
            frame->setExpanded(true);
        const bool shown = lxtest::showAndWait(*page);
        QCoreApplication::processEvents();
        open.reader.clearLog();
        return shown;
    }
    // Counts log entries equal to the whole text, such as "getBool CODE39"; an entry that merely
    // contains it does not count.
    int count(const QString& call) const { return open.calls().count(call); }
};

// Announces OCR settings as the given reader would. With a null device the "IDevice" key is left
// out altogether, which makes an announcement that names no reader. The tests look at the page
// straight after the call, so they rely on the bus delivering before post() returns.
void post(Device* device, const QVariantMap& settings)
{
    QVariantMap payload = settings;
    if (device)
        payload.insert(QStringLiteral("IDevice"), QVariant::fromValue<IDevice>(device));
    LxViewer::Singleton<LxViewer::CoreEventBus>::getInstance()->post(QStringLiteral("OcrParamUpdate"), payload);
}

// Searches the whole tree below the widget and includes hidden labels, so the page need not be
// shown to have its texts checked.
QStringList labelTexts(QWidget* widget)
{
    QStringList texts;
    for (QLabel* label : widget->findChildren<QLabel*>())
        texts << label->text();
    return texts;
}

} // namespace

TEST(DecodingPage, CodeTypesOfferedUnlessOcrFollowsTheDecoding)
{
    // At binding the page reads the mode, and the OCR block it builds announces the reader's OCR state at once.
    struct Bind {
        bool ocr;
        const char* mode; // nullptr: the read fails
        bool hidden;
    } const binds[] = {{true, "OCRAlone", false},
                       {true, "OCRFollowDecode", true},
                       {false, "OCRFollowDecode", false},
                       {false, nullptr, false}};
    for (const Bind& b : binds) {
        SCOPED_TRACE(testing::Message() << b.ocr << " " << (b.mode ? b.mode : "failed read"));
        Page page([&](qeltest::InMemoryReader& reader) {
            reader.setValue("OCR", b.ocr);
            if (b.mode)
                reader.setValue("OCRROIRecognitionMode", b.mode);
            else
                reader.failReads("OCRROIRecognitionMode", qeltest::ReaderCode::NotReadable);
        });
        // isHidden() and not isVisible(): the page is never shown here, so isVisible() would be
        // false for each case, whatever was decided.
        EXPECT_EQ(page.ui()->codeTypeFrame->isHidden(), b.hidden);
    }

    // These run in order on one page, so a row starts from what the one before it left: the first
    // two hide and then show, and the third hides again with an extra key in the payload. In the
    // last two a key is missing, and half a combination does not hide the code types.
    struct Event {
        QVariantMap payload;
        bool hidden;
    } const events[] = {
        {{{"OCR", true}, {"OCRROIRecognitionMode", "OCRFollowDecode"}}, true},
        {{{"OCR", false}, {"OCRROIRecognitionMode", "OCRFollowDecode"}}, false},
        {{{"OCR", true}, {"OCRROIRecognitionMode", "OCRFollowDecode"}, {"OCRDecodeType", "x"}}, true},
        {{{"OCR", true}, {"OCRROIRecognitionMode", "OCRAlone"}}, false},
        {{{"OCR", true}}, false},
        {{{"OCRROIRecognitionMode", "OCRFollowDecode"}}, false},
    };
    Page page([](qeltest::InMemoryReader& reader) {
        reader.setValue("OCR", true);
        reader.setValue("OCRROIRecognitionMode", "OCRFollowDecode");
    });
    ASSERT_TRUE(page.ui()->codeTypeFrame->isHidden());
    for (const Event& e : events) {
        SCOPED_TRACE(QStringList(e.payload.keys()).join(",").toStdString());
        post(page.open.device, e.payload);
        EXPECT_EQ(page.ui()->codeTypeFrame->isHidden(), e.hidden);
        // The static rule is asked with the same payload and has to agree with the page. A missing
        // key gives an invalid QVariant, which reads as false or as an empty mode, so {"OCR",
        // true} alone means offered.
        EXPECT_EQ(AlgorithmCfgWidget::codeTypesOffered(e.payload.value("OCR").toBool(),
                                                       e.payload.value("OCRROIRecognitionMode").toString()),
                  !e.hidden);
    }
}

TEST(DecodingPage, AnnouncementsOfOtherReadersChangeNothing)
{
    Page page;
    Device* other = page.open.openAnother();
    ASSERT_FALSE(page.ui()->codeTypeFrame->isHidden());
    // Shown with the blocks open, since otherwise the zero reads expected below would come from a
    // hidden page and prove nothing about whose announcement it was.
    ASSERT_TRUE(page.showOpen());
    // The one combination that would hide the code types if the page took it for its own.
    const QVariantMap followDecode{{"OCR", true}, {"OCRROIRecognitionMode", "OCRFollowDecode"}};
    post(other, followDecode);
    post(nullptr, followDecode);
    EXPECT_FALSE(page.ui()->codeTypeFrame->isHidden());
    // Nor do they make the code parameter block read; its own reader's does.
    EXPECT_EQ(page.open.accessReads("DecodeDirection"), 0);
    // The counterpart to the zero above: an announcement from the page's own reader does cause a
    // read, and exactly one.
    post(page.open.device, {{"OCR", false}});
    EXPECT_EQ(page.open.accessReads("DecodeDirection"), 1);
}

TEST(DecodingPage, HiddenPageAndClosedBlocksReadNothing)
{
    Page page;
    // Binding has read from the reader already; the test is about what a page that was never shown
    // does afterwards.
    page.open.reader.clearLog();
    page.page->updateWidget();
    post(page.open.device, {{"OCR", false}});
    EXPECT_TRUE(page.open.calls().isEmpty()) << page.open.calls().join(", ").toStdString();

    // Shown, the code-type block alone is open: the code parameter rows stay unread.
    ASSERT_TRUE(lxtest::showAndWait(*page.page));
    QCoreApplication::processEvents();
    // Showing may read more than once, so this asks just for some read. The exact count is taken
    // below, for a refresh of a page that is already on screen.
    EXPECT_GT(page.count("getBool CODE39"), 0);
    page.open.reader.clearLog();
    page.page->updateWidget();
    QCoreApplication::processEvents();
    EXPECT_EQ(page.count("getBool CODE39"), 1);
    EXPECT_EQ(page.open.accessReads("DecodeDirection"), 0);
}

TEST(DecodingPage, OneReadOfEveryRowPerRefreshAndPerClick)
{
    Page page;
    ASSERT_TRUE(page.showOpen());
    page.page->updateWidget();
    QCoreApplication::processEvents();
    EXPECT_EQ(page.count("getBool CODE39"), 1);
    EXPECT_EQ(page.open.accessReads("BarcodeNum"), 1);
    // Walks the block's own table, whose first member is the feature name, so a row added there is
    // covered without a change here.
    for (const auto& row : CodeParamCfgWidget::rows())
        EXPECT_EQ(page.open.accessReads(QLatin1String(row.first)), 1) << row.first;

    page.open.reader.clearLog();
    CodeItemWidget* code39 = nullptr;
    for (CodeItemWidget* tile : page.page->codeTypeWidget->tiles())
        if (tile->featureName() == "CODE39")
            code39 = tile;
    ASSERT_NE(code39, nullptr);
    // Brings the tile into the visible part of the scroll area, so that it is clicked where a user
    // could reach it.
    page.ui()->algScrollArea->ensureWidgetVisible(code39);
    QTest::mouseClick(code39->button(), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(page.open.reader.writes(), QStringList{"CODE39=1"});
    // The click refreshes the count row of its own group and leaves that of the 2D group alone,
    // while the parameter block is read through once.
    EXPECT_EQ(page.open.accessReads("BarcodeNum"), 1);
    EXPECT_EQ(page.open.accessReads("QRCodeNum"), 0);
    for (const auto& row : CodeParamCfgWidget::rows())
        EXPECT_EQ(page.open.accessReads(QLatin1String(row.first)), 1) << row.first;
}

TEST(DecodingPage, ParameterRowsFollowTheReaderAndWriteTheirOwnFeature)
{
    // The reader offers the Micro QR rows only while Micro QR is on.
    const QStringList microQrRows = {"MQRPolarity", "MQRVersion", "MQRMirror", "MQRCodeTimeout"};
    Page page([&](qeltest::InMemoryReader& reader) {
        reader.setValue("MICROQR", false);
        for (const QString& row : microQrRows)
            reader.setAccess(row, QelCam_NodeAccessMode_NA);
        // Plays a reader whose rows come and go with a code: writing MICROQR changes the access
        // mode of its four rows. The handler runs at later writes, after `prepare` has returned,
        // so it carries its own copy of the names.
        reader.onWrite("MICROQR", [microQrRows](qeltest::InMemoryReader& r, const QVariant& on) {
            for (const QString& row : microQrRows)
                r.setAccess(row, on.toBool() ? QelCam_NodeAccessMode_RW : QelCam_NodeAccessMode_NA);
        });
    });
    ASSERT_TRUE(page.showOpen());
    CodeParamCfgWidget* params = page.page->codeParamCfgWidget;
    EXPECT_TRUE(rowOf(params, "MQRVersion")->isHidden());
    // A plain QR row serves as a control, showing that it is the access mode that hides the Micro
    // QR row and not the state of the whole block.
    EXPECT_FALSE(rowOf(params, "QRVersion")->isHidden());
    CodeItemWidget* microQr = nullptr;
    for (CodeItemWidget* tile : page.page->codeTypeWidget->tiles())
        if (tile->featureName() == "MICROQR")
            microQr = tile;
    ASSERT_NE(microQr, nullptr);
    page.ui()->algScrollArea->ensureWidgetVisible(microQr);
    QTest::mouseClick(microQr->button(), Qt::LeftButton);
    // The parameter block is refreshed from the event loop, so the rows are looked at only after
    // it has run.
    QCoreApplication::processEvents();
    for (const QString& row : microQrRows)
        EXPECT_FALSE(rowOf(params, row)->isHidden()) << row.toStdString();
    QTest::mouseClick(microQr->button(), Qt::LeftButton);
    QCoreApplication::processEvents();
    for (const QString& row : microQrRows)
        EXPECT_TRUE(rowOf(params, row)->isHidden()) << row.toStdString();

    // Five rows share the label "Timeout"; each writes its own feature.
    page.open.reader.setValue("MICROQR", true);
    for (const QString& row : microQrRows)
        page.open.reader.setAccess(row, QelCam_NodeAccessMode_RW);
    page.page->updateWidget();
    // Raised before each use, so the five rows write 101 to 105. With a different number for each,
    // a write that lands on a neighbour's feature cannot pass for the right one.
    int value = 100;
    for (const char* feature :
         {"BarcodeTimeout", "QRCodeTimeout", "MQRCodeTimeout", "DataMatrixTimeout", "PDF417CodeTimeout"}) {
        SCOPED_TRACE(feature);
        // Looked up by feature, because the label is the same for all five.
        ParamPageWidgetItem* row = rowOf(params, feature);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->displayName(), "Timeout");
        auto* spin = qobject_cast<QSpinBox*>(row->editorWidget());
        ASSERT_NE(spin, nullptr);
        page.open.reader.clearLog();
        spin->setValue(++value);
        // setValue() does not emit this signal, so the end of typing is signalled by hand. Both
        // steps together must leave a single write, for the first row "BarcodeTimeout=101".
        emit spin->editingFinished();
        EXPECT_EQ(page.open.reader.writes(), QStringList{QStringLiteral("%1=%2").arg(feature).arg(value)});
    }
    // The label "Decode Start Position" writes the general start position, not the 1D direction.
    ParamPageWidgetItem* start = rowOf(params, "DecodeDirection");
    EXPECT_EQ(start->displayName(), "Decode Start Position");
    auto* combo = qobject_cast<QComboBox*>(start->editorWidget());
    ASSERT_NE(combo, nullptr);
    page.open.reader.clearLog();
    // Choosing an entry is enough here; a drop-down needs no closing signal such as the spin box
    // does.
    combo->setCurrentIndex(combo->findText("Center"));
    EXPECT_EQ(page.open.reader.writes(), QStringList{"DecodeDirection=Center"});
}

TEST(DecodingPage, LanguageChangeRetitlesBlocksAndRows)
{
    Page page;
    ASSERT_TRUE(page.showOpen());
    // Each translator answers for one context and puts its own prefix before the text, so the
    // prefix shows where a text was looked up: "Code Type" has to come out as "P:Code Type". Under
    // another context it would carry a different prefix or none. All four stay installed until the
    // test ends.
    ScopedTranslator page_("AlgorithmCfgWidget", QStringLiteral("P:"));
    ScopedTranslator form("AlgorithmCfgWidgetClass", QStringLiteral("F:"));
    ScopedTranslator block("CodeTypeWidget", QStringLiteral("B:"));
    ScopedTranslator rows("ParamPageWidgetItem", QStringLiteral("R:"));
    page.page->retranslate();
    const QStringList texts = labelTexts(page.page.get());
    for (const char* title : {"P:Code Type", "P:Code Parameters Configuration", "P:Code ROI Configuration", "P:OCR",
                              "F:Current Group", "B:Barcode",
                              "B:2D Barcode", "B:Stacked Barcode"})
        EXPECT_TRUE(texts.contains(QLatin1String(title))) << title;
    EXPECT_EQ(page.ui()->pollingButton->text(), "F:Polling");
    // The row names are checked through the tool tip, which holds the name in full.
    EXPECT_EQ(rowOf(page.page.get(), "BarcodeNum")->label()->toolTip(), "R:Barcode Number");
    EXPECT_EQ(rowOf(page.page.get(), "DecodeDirection")->label()->toolTip(), "R:Decode Start Position");
}

TEST(DecodingPage, ChineseTextsFromTheProgramsLanguageFile)
{
    QTranslator chinese;
    // Fails here if QEL_BIN_DIR does not lead to the built language files, before the missing
    // texts could be taken for missing translations.
    ASSERT_TRUE(chinese.load(qEnvironmentVariable("QEL_BIN_DIR") + "/translations/VykLxViewer_zh_CN.qm"));
    QApplication::installTranslator(&chinese);
    Page page;
    page.page->retranslate();
    const QStringList texts = labelTexts(page.page.get());
    for (const char* text : {"码制", "码参数配置", "一维码", "二维码", "堆叠码", "当前参数组"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(text))) << text;
    EXPECT_EQ(rowOf(page.page.get(), "BarcodeNum")->label()->toolTip(), QString::fromUtf8("一维码数量"));
    EXPECT_EQ(rowOf(page.page.get(), "DecodeDirection")->label()->toolTip(), QString::fromUtf8("解码起始位置"));
    // The Pharmacode questions come from the block's own context.
    EXPECT_EQ(QCoreApplication::translate("CodeTypeWidget", "Pharmacode cannot be selected simultaneously with other "
                                                            "1D barcodes. Do you want to deselect the harmacode?"),
              QString::fromUtf8("药品码不能与其他一维码同时选择，是否取消选择药品码？"));
    // Taken out again so that the tests that follow in the same process see the source texts.
    QApplication::removeTranslator(&chinese);
}

TEST(DecodingPage, EnglishLanguageFileMendsTheQuestionsTypo)
{
    QTranslator english;
    ASSERT_TRUE(english.load(qEnvironmentVariable("QEL_BIN_DIR") + "/translations/VykLxViewer_en.qm"));
    QApplication::installTranslator(&english);
    // The source text remains the key and the corrected wording lives in the English language
    // file. If the source were changed without the language files, the lookup would find nothing.
    EXPECT_TRUE(QCoreApplication::translate("CodeTypeWidget", "Pharmacode cannot be selected simultaneously with other "
                                                              "1D barcodes. Do you want to deselect the harmacode?")
                    .endsWith("Do you want to deselect the Pharmacode?"));
    QApplication::removeTranslator(&english);
}

TEST(DecodingPage, ReaderEntriesInTheLanguageChosen)
{
    // Every entry the reader offers in the block's Enum rows has a text in both Chinese language files.
    for (const char* language : {"zh_CN", "zh_Hans"}) {
        SCOPED_TRACE(language);
        Page page;
        // Loaded but not installed: this part asks the translator itself.
        QTranslator chinese;
        const QString file = qEnvironmentVariable("QEL_BIN_DIR") + "/translations/VykLxViewer_" + language + ".qm";
        ASSERT_TRUE(chinese.load(file));
        int entries = 0;
        for (const auto& row : CodeParamCfgWidget::rows()) {
            const QString feature = QString::fromLatin1(row.first);
            // Rows of other node types have no entries to translate.
            if (manager()->getNodeType(page.open.device, feature) != QelCam_NodeType_Enum)
                continue;
            QString current;
            QList<QString> offered;
            ASSERT_EQ(manager()->getParamEnum(page.open.device, feature, current, offered), 0) << row.first;
            for (const QString& entry : offered) {
                ++entries;
                // QTranslator::translate() gives an empty string for a text it lacks, whereas
                // QCoreApplication::translate() would fall back to the source and hide the gap.
                EXPECT_FALSE(chinese.translate("ParamPageWidgetItem", entry.toUtf8().constData()).isEmpty())
                    << row.first << " " << entry.toStdString();
            }
        }
        // Guards against passing on nothing: if no row were an Enum or the lists came back empty,
        // the loop above would check no entry at all.
        EXPECT_GT(entries, 60);
    }

    // A language change refills the drop-downs; the reader still gets its own entry names.
    Page page;
    ASSERT_TRUE(page.showOpen());
    auto* combo = qobject_cast<QComboBox*>(rowOf(page.page.get(), "DecodeDirection")->editorWidget());
    ASSERT_NE(combo, nullptr);
    // Reads the entries afresh at each call, since a language change refills the drop-down.
    auto itemTexts = [combo] {
        QStringList texts;
        for (int i = 0; i < combo->count(); ++i)
            texts << combo->itemText(i);
        return texts;
    };
    QTranslator chinese;
    ASSERT_TRUE(chinese.load(qEnvironmentVariable("QEL_BIN_DIR") + "/translations/VykLxViewer_zh_CN.qm"));
    QApplication::installTranslator(&chinese);
    page.page->retranslate();
    // Same order as the reader's TopLeft, Center and Auto; the refill changes the texts and keeps
    // the selection on the first.
    EXPECT_EQ(itemTexts(), QString::fromUtf8("左上,中心,自动").split(','));
    EXPECT_EQ(combo->currentText(), QString::fromUtf8("左上"));
    page.open.reader.clearLog();
    combo->setCurrentIndex(combo->findText(QString::fromUtf8("中心")));
    // The user picks the Chinese text, and the reader gets "Center", the entry's own name.
    EXPECT_EQ(page.open.reader.writes(), QStringList{"DecodeDirection=Center"});
    EXPECT_EQ(combo->currentText(), QString::fromUtf8("中心"));
    // Removed before the English file goes in, so that the two are never installed together.
    QApplication::removeTranslator(&chinese);

    QTranslator english;
    ASSERT_TRUE(english.load(qEnvironmentVariable("QEL_BIN_DIR") + "/translations/VykLxViewer_en.qm"));
    QApplication::installTranslator(&english);
    page.page->retranslate();
    EXPECT_EQ(itemTexts(), (QStringList{"TopLeft", "Center", "Auto"}));
    // Center was chosen under the Chinese texts, so the selection has to survive the refill in the
    // new language.
    EXPECT_EQ(combo->currentText(), "Center");
    QApplication::removeTranslator(&english);
}
