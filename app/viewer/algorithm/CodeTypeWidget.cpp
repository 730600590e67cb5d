/*
 * Lets the user switch code types singly by tile or as a group by title, and keeps tiles, titles,
 * count rows and the parameter block in step. A tile click ends in checkChanged, which recomputes
 * the group's title; a title click goes through switchGroup, which sets the tiles. Both paths meet
 * in afterChange, which refreshes what depends on the codes. Pharmacode excludes the other 1D
 * codes, so clicks there may first pass through ask(), whose nested event loop can outlive this
 * widget. Two flags, m_refresh and m_inRefresh, hold back refreshes during construction and during
 * updateWidget.
 */
#include "algorithm/CodeTypeWidget.h"

#include "algorithm/CLayout.h"
#include "algorithm/CodeItemWidget.h"
#include "algorithm/CodeParamCfgWidget.h"
#include "algorithm/CodeTypeRules.h"

#include <paramrows/ParamPageWidgetItem.h>

#include <LxCommonGUI/LxMessageBox.h>
#include <LxCommonGUI/LxMultiCheckTitleWidget.h>

#include <QPointer>

#include <algorithm>

using LxViewer::LxMessageBox;
using LxViewer::LxMultiCheckTitleWidget;

namespace {

// The shown name and the feature name are separate because they do not follow from each other:
// "UPCA" is UPC_A, "GS1-DataBar Limited" is DATABAR_LIMITED. The name is shown untranslated.
struct Tile {
    const char* text;
    const char* feature;
    const char* icon;
};

// The 15 1D codes the Barcode title switches; Pharmacode stands apart.
const Tile kBarcodeTiles[] = {
    {"Code 39", "CODE39", "code39.png"},
    {"Code 128", "CODE128", "code128.png"},
    {"Code 93", "CODE93", "code93.png"},
    {"ITF", "ITF", "itf.png"},
    {"EAN8", "EAN8", "ean8.png"},
    {"EAN13", "EAN13", "ean13.png"},
    {"UPCA", "UPC_A", "upcA.png"},
    {"UPCE", "UPC_E", "upcE.png"},
    {"GS1-128", "GS1_128", "gs1-128.png"},
    {"GS1-DataBar Expanded", "GS1_DATABAR_EXPANDED", "gs1-databarExpanded.png"},
    {"GS1-DataBar Limited", "DATABAR_LIMITED", "gs1-databarLimited.png"},
    {"GS1-DataBar Omnidirectional", "DATABAR_OMNIDIRECTIONAL", "gs1-databarOmniDirectional.png"},
    {"Industrial 2of5", "INT2OF5", "industrial2of5.png"},
    {"MSI", "MSI", "msi.png"},
    {"CodaBar", "CODABAR", "codabar.png"},
};
// Kept out of kBarcodeTiles so that the Barcode title neither counts it nor switches it on with
// the rest.
const Tile kPharmacodeTile = {"Pharmacode", "PHARMACODE", "pharmcode.png"};
const Tile kTwoDimensionalTiles[] = {
    {"QR Code", "QRCODE", "QRCode.png"},
    {"MicroQR", "MICROQR", "microQR.png"},
    {"DataMatrix", "DATAMATRIX", "dataMatrix.png"},
};
// With a single tile this group's title is never partial: 0 of 1 is unchecked, 1 of 1 is checked.
const Tile kStackedTiles[] = {
    {"PDF417", "PDF417", "pdf417.png"},
};

// Creates the tile without a parent; it gets its place when layTiles adds it to a container's
// layout.
CodeItemWidget* makeTile(Device* device, const Tile& tile)
{
    return new CodeItemWidget(device, QString::fromUtf8(tile.text), QString::fromLatin1(tile.feature),
                              QStringLiteral(":/resources/icons/code/") + QLatin1String(tile.icon), nullptr);
}

LxMultiCheckTitleWidget* makeTitle(QWidget* parent)
{
    auto* title = new LxMultiCheckTitleWidget(parent);
    title->setFixedHeight(30);
    return title;
}

void layTiles(QWidget* container, QSize size, const QList<CodeItemWidget*>& tiles)
{
    // The form's tile size, wider where a name's longest word needs it ("Omnidirectional" at 12 pixels is wider
    // than the 90 pixels of a Barcode tile in some fonts): a name shows whole, never cut at the tile's edge.
    for (const CodeItemWidget* tile : tiles)
        size.setWidth(std::max(size.width(), tile->leastWidth()));
    // One size serves the whole group, so the widest name widens every tile. If a name needs 104
    // pixels in a 90 pixel group, flowColumns gives 2 columns instead of 3 at width 300 with the
    // left margin of 10.
    auto* layout = new CLayout(container);
    layout->setItemSize(size);
    for (CodeItemWidget* tile : tiles)
        layout->addWidget(tile);
    layout->setContentsMargins(10, 5, 10, 0);
}

int countOn(const QList<CodeItemWidget*>& tiles)
{
    int on = 0;
    for (const CodeItemWidget* tile : tiles)
        on += tile->isChecked() ? 1 : 0;
    return on;
}

} // namespace

CodeTypeWidget::CodeTypeWidget(Device* device, QWidget* parent)
    : ParamPageWidget(device, parent), m_barcodeTitle(makeTitle(this)), m_tBarcodeTitle(makeTitle(this)),
      m_sBarcodeTitle(makeTitle(this)), m_barcodeContainer(new QWidget(this)), m_tBarcodeContainer(new QWidget(this)),
      m_sBarcodeContainer(new QWidget(this))
{
    setTitlesText();
    auto count = [&](const char* label, const char* feature) {
        return new ParamPageWidgetItem(device, QString::fromLatin1(label), QString::fromLatin1(feature), this);
    };
    m_barcodeCounts << count(QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Barcode Number"), "BarcodeNum");
    m_tBarcodeCounts << count(QT_TRANSLATE_NOOP("ParamPageWidgetItem", "QRCode Number"), "QRCodeNum")
                     << count(QT_TRANSLATE_NOOP("ParamPageWidgetItem", "MicroQR Number"), "MQRCodeNum")
                     << count(QT_TRANSLATE_NOOP("ParamPageWidgetItem", "DataMatrix Number"), "DataMatrixNum");
    m_sBarcodeCounts << count(QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Stacked Barcode Number"), "PDF417CodeNum");

    addItem(m_barcodeTitle);
    addItem(m_barcodeContainer);
    for (ParamPageWidgetItem* row : m_barcodeCounts)
        addItem(row);
    addItem(m_tBarcodeTitle);
    addItem(m_tBarcodeContainer);
    for (ParamPageWidgetItem* row : m_tBarcodeCounts)
        addItem(row);
    addItem(m_sBarcodeTitle);
    addItem(m_sBarcodeContainer);
    for (ParamPageWidgetItem* row : m_sBarcodeCounts)
        addItem(row);

    for (const Tile& tile : kBarcodeTiles)
        m_barcodeTiles << makeTile(device, tile);
    m_pharmacode = makeTile(device, kPharmacodeTile);
    for (const Tile& tile : kTwoDimensionalTiles)
        m_tBarcodeTiles << makeTile(device, tile);
    for (const Tile& tile : kStackedTiles)
        m_sBarcodeTiles << makeTile(device, tile);

    // Only the 1D tiles and Pharmacode get a check function; the 2D and stacked tiles are switched
    // without a question.
    m_pharmacode->setCheckFunc([this] { return checkPharmacodeSelect(); });
    for (CodeItemWidget* tile : m_barcodeTiles)
        tile->setCheckFunc([this] { return checkBarcodeSelect(); });

    for (CodeItemWidget* tile : m_barcodeTiles)
        connect(tile, &CodeItemWidget::checkChanged, this, &CodeTypeWidget::updateBarcodeCState);
    for (CodeItemWidget* tile : m_tBarcodeTiles)
        connect(tile, &CodeItemWidget::checkChanged, this, &CodeTypeWidget::updateTBarcodeCState);
    for (CodeItemWidget* tile : m_sBarcodeTiles)
        connect(tile, &CodeItemWidget::checkChanged, this, &CodeTypeWidget::updateSBarcodeCState);
    // Pharmacode does not count towards the title, but its switch still has to refresh the count
    // row and the parameter block, which this slot does.
    connect(m_pharmacode, &CodeItemWidget::checkChanged, this, &CodeTypeWidget::updateBarcodeCState);

    // Pharmacode is appended for the layout alone: it sits last among the 1D tiles without joining
    // m_barcodeTiles.
    layTiles(m_barcodeContainer, QSize(90, 80), m_barcodeTiles + QList<CodeItemWidget*>{m_pharmacode});
    layTiles(m_tBarcodeContainer, QSize(70, 60), m_tBarcodeTiles);
    layTiles(m_sBarcodeContainer, QSize(100, 80), m_sBarcodeTiles);

    // With the flag down the three calls only set the titles; no count row or parameter block is
    // refreshed during construction.
    m_refresh = false;
    updateBarcodeCState();
    updateTBarcodeCState();
    updateSBarcodeCState();
    m_refresh = true;

    // Connected after the first title states are set, so setting them cannot reach the handlers
    // that write to the reader.
    connect(m_barcodeTitle, &LxMultiCheckTitleWidget::pCheckStateChanged, this, &CodeTypeWidget::onBarcodeTitleClicked);
    connect(m_tBarcodeTitle, &LxMultiCheckTitleWidget::pCheckStateChanged, this,
            &CodeTypeWidget::onTBarcodeCStateChanged);
    connect(m_sBarcodeTitle, &LxMultiCheckTitleWidget::pCheckStateChanged, this,
            &CodeTypeWidget::onSBarcodeCStateChanged);
}

QList<CodeItemWidget*> CodeTypeWidget::tiles() const
{
    return m_barcodeTiles + QList<CodeItemWidget*>{m_pharmacode} + m_tBarcodeTiles + m_sBarcodeTiles;
}

void CodeTypeWidget::setTitlesText()
{
    m_barcodeTitle->setText(tr("Barcode"));
    m_tBarcodeTitle->setText(tr("2D Barcode"));
    m_sBarcodeTitle->setText(tr("Stacked Barcode"));
}

void CodeTypeWidget::retranslate()
{
    setTitlesText();
    ParamPageWidget::retranslate();
}

// Does nothing while the widget or a parent is hidden, so a hidden block keeps its old values
// until it is updated while visible. Tiles are read before titles because the titles are computed
// from them.
void CodeTypeWidget::updateWidget()
{
    if (!isVisible())
        return;
    for (CodeItemWidget* tile : tiles())
        tile->updateItem();
    // Keeps afterChange from updating the count rows here, as the base class refresh follows
    // below. The parameter block is still asked three times, which its requestRefresh turns into
    // one read.
    m_inRefresh = true;
    updateBarcodeCState();
    updateTBarcodeCState();
    updateSBarcodeCState();
    m_inRefresh = false;
    ParamPageWidget::updateWidget();
}

void CodeTypeWidget::afterChange(const QList<ParamPageWidgetItem*>& counts)
{
    if (!m_inRefresh)
        for (ParamPageWidgetItem* row : counts)
            row->updateItem();
    // The parameter block is optional; without one only the count rows are refreshed.
    if (codeParamCfgWidget)
        codeParamCfgWidget->requestRefresh();
}

// Derives the title from the tiles: 3 of 15 on gives a partial title, 15 of 15 a checked one.
void CodeTypeWidget::updateTitle(LxMultiCheckTitleWidget* title, const QList<CodeItemWidget*>& tiles,
                                 const QList<ParamPageWidgetItem*>& counts)
{
    title->setCheckState(CodeTypeRules::titleState(countOn(tiles), tiles.size()));
    if (m_refresh)
        afterChange(counts);
}

void CodeTypeWidget::updateBarcodeCState()
{
    updateTitle(m_barcodeTitle, m_barcodeTiles, m_barcodeCounts);
}

void CodeTypeWidget::updateTBarcodeCState()
{
    updateTitle(m_tBarcodeTitle, m_tBarcodeTiles, m_tBarcodeCounts);
}

void CodeTypeWidget::updateSBarcodeCState()
{
    updateTitle(m_sBarcodeTitle, m_sBarcodeTiles, m_sBarcodeCounts);
}

void CodeTypeWidget::switchGroup(LxMultiCheckTitleWidget* title, const QList<CodeItemWidget*>& tiles,
                                 const QList<ParamPageWidgetItem*>& counts)
{
    // A click never leaves a title partial; a partial title set by a refresh switches nothing. The title keeps
    // the clicked state until the next refresh, also where the reader refused a tile.
    const Qt::CheckState state = title->getCheckState();
    if (state != Qt::PartiallyChecked)
        for (CodeItemWidget* tile : tiles)
            tile->setChecked(state == Qt::Checked);
    // setChecked emits no signal, so the tiles do not report back one by one; this single call
    // refreshes for the whole group.
    afterChange(counts);
}

// Only a title turning checked can clash with Pharmacode, so unchecking skips the question. The
// question may destroy this widget, hence the QPointer test before a member is touched. A true
// answer from checkBarcodeSelect means the widget still exists, so switchGroup needs no such test.
void CodeTypeWidget::onBarcodeCStateChanged()
{
    if (m_barcodeTitle->getCheckState() == Qt::Checked) {
        QPointer<CodeTypeWidget> self(this);
        if (!checkBarcodeSelect()) {
            if (!self)
                return;
            // Refused: the title goes back to what the tiles show, nothing is written or refreshed.
            m_barcodeTitle->setCheckState(CodeTypeRules::titleState(countOn(m_barcodeTiles), m_barcodeTiles.size()));
            return;
        }
    }
    switchGroup(m_barcodeTitle, m_barcodeTiles, m_barcodeCounts);
}

void CodeTypeWidget::onBarcodeTitleClicked()
{
    // The Barcode title may ask a question, and the page may go while it is open: the check box that reports the
    // click must have finished by then, so the click is handled when the event loop comes back. Both reports of
    // one click are handled once.
    if (m_barcodeTitleClickPending)
        return;
    m_barcodeTitleClickPending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Lowered before the click is handled, so a title click that arrives while the
            // question is open is queued instead of lost. The title's state is read at this point,
            // not when the click was reported.
            m_barcodeTitleClickPending = false;
            onBarcodeCStateChanged();
        },
        Qt::QueuedConnection);
}

// Handled directly, unlike the Barcode title: this group asks no question, so no nested event loop
// runs inside the click.
void CodeTypeWidget::onTBarcodeCStateChanged()
{
    switchGroup(m_tBarcodeTitle, m_tBarcodeTiles, m_tBarcodeCounts);
}

void CodeTypeWidget::onSBarcodeCStateChanged()
{
    switchGroup(m_sBarcodeTitle, m_sBarcodeTiles, m_sBarcodeCounts);
}

// Called before the Pharmacode tile is written. After a yes it unchecks the Barcode title and runs
// that title's handler, which switches the other 1D tiles off; returning true then lets the tile
// write its own feature.
bool CodeTypeWidget::checkPharmacodeSelect()
{
    if (CodeTypeRules::pharmacodeClick(m_barcodeTitle->getCheckState(), m_pharmacode->isChecked()) ==
        CodeTypeRules::Question::None)
        return true;
    if (!ask(tr("Pharmacode cannot be selected simultaneously with other 1D barcodes. Do you want to deselect the "
                "other 1D barcodes?")))
        return false;
    m_barcodeTitle->setCheckState(Qt::Unchecked);
    onBarcodeCStateChanged();
    return true;
}

bool CodeTypeWidget::checkBarcodeSelect()
{
    if (CodeTypeRules::barcodeClick(m_pharmacode->isChecked()) == CodeTypeRules::Question::None)
        return true;
    // The source text keeps its old spelling, it is the translation key; the English translation mends it.
    if (!ask(tr("Pharmacode cannot be selected simultaneously with other 1D barcodes. Do you want to deselect the "
                "harmacode?")))
        return false;
    // Emits no signal, so the count row and parameter block are refreshed by the click that
    // follows, through checkChanged or switchGroup.
    m_pharmacode->setChecked(false);
    return true;
}

// Returns true only for a press on Yes with this widget still in existence. No, or a box that
// closes without a press, gives false, so callers must touch no member after a false answer until
// they know the widget is alive.
bool CodeTypeWidget::ask(const QString& text)
{
    QPointer<CodeTypeWidget> self(this);
    QPointer<LxMessageBox> box = new LxMessageBox(tr("Info"), text, LxMessageBox::Information, this);
    box->setAdjustDialogSizeEnable(false);
    box->setButtonText(LxMessageBox::ConfirmButton, tr("Yes"));
    box->setButtonText(LxMessageBox::CancelButton, tr("No"));
    bool yes = false;
    // Both buttons accept the box, so the result of exec() cannot tell them apart; the answer
    // travels in yes, which outlives the connection's use because exec() blocks this function.
    connect(box, &LxMessageBox::buttonPress, box, [&yes, box](LxMessageBox::ButtonType type) {
        yes = type == LxMessageBox::ConfirmButton;
        box->accept();
    });
    box->exec();
    // The box is a child of this widget and may have gone with it during exec(); the QPointer is
    // null then and nothing is deleted twice.
    if (box)
        box->deleteLater();
    return self && yes;
}
