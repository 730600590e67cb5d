// The device page's result table: its columns and rows, the details and quality grades of the selected row, the
// column chooser and clearing.
#include "devicepage/DeviceWidget.h"

#include "config/QuickCfgWidget.h"
#include "ui_QuickCfgWidget.h"
#include "devicepage/ContextColumnWidth.h"
#include "devicepage/DeviceWidgetSupport.h"
#include "devicepage/DisplayRecordTexts.h"
#include "devicepage/IconCenterDelegate.h"
#include "devicepage/ResultTableModel.h"
#include "frame/ProgramGlobals.h"
#include "ui_DeviceWidget.h"

#include <LxCommonGUI/LxCheckBox.h>
#include <LxCommonGUI/LxFlowLayout.h>
#include <LxCommonGUI/LxMessageBox.h>
#include <LxCommonGUI/LxPopupWidget.h>
#include <LxCommonGUI/LxScrollBar.h>
#include <paramrows/CLabel.h>

#include <QHBoxLayout>
#include <QHeaderView>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// A single arg() call fills all three %1 places, so the folder must hold normal.png, hover.png and
// disable.png.
QPushButton* cornerButton(QWidget* parent, const char* name, const char* folder)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setFixedSize(18, 18);
    button->setStyleSheet(QStringLiteral("QPushButton{ image: url(:/resources/icons/%1/normal.png); border: none; }"
                                         "QPushButton:hover{ image: url(:/resources/icons/%1/hover.png); }"
                                         "QPushButton:disabled{ image: url(:/resources/icons/%1/disable.png); }")
                              .arg(QLatin1String(folder)));
    return button;
}

// The records of a row, from its first cell; all zero when the cell holds none.
void rowRecords(const QModelIndex& index, GeneralDisplayInfo& general, DecodeDisplayInfo& code)
{
    // Key 0 holds the frame's general record, key 1 the record of the code. Each is checked by
    // itself, so one can be present while the other falls back to zeros.
    const QMap<int, QVariant> records = index.data(ResultTableModel::RecordsRole).value<QMap<int, QVariant>>();
    general = records.value(0).canConvert<GeneralDisplayInfo>() ? records.value(0).value<GeneralDisplayInfo>()
                                                                : GeneralDisplayInfo{};
    code = records.value(1).canConvert<DecodeDisplayInfo>() ? records.value(1).value<DecodeDisplayInfo>()
                                                            : DecodeDisplayInfo{};
}

} // namespace

// Builds the result area once. The order matters in places: the model has to be set before the
// columns are sized and hidden and before the selection signal is connected.
void DeviceWidget::initResultTable()
{
    m_exportButton = cornerButton(this, "exportButton", "export");
    m_clearButton = cornerButton(this, "clearResultButton", "delete");
    m_columnButton = cornerButton(this, "columnSettingButton", "tableColumnSetting");
    m_resultCorner = new QWidget(this);
    auto* corner = new QHBoxLayout(m_resultCorner);
    corner->setContentsMargins(0, 0, 0, 0);
    corner->setSpacing(5);
    corner->addWidget(m_exportButton);
    corner->addWidget(m_clearButton);
    corner->addWidget(m_columnButton);
    // There is nothing to export or clear yet.
    m_exportButton->setEnabled(false);
    m_clearButton->setEnabled(false);
    ui->resultTabWidget->setCornerWidget(m_resultCorner, Qt::TopRightCorner);
    // Set before the signal is connected, so choosing the first tab does not run
    // onResultTabIndexChanged().
    ui->resultTabWidget->setCurrentIndex(0);
    connect(m_exportButton, &QPushButton::clicked, this, &DeviceWidget::onExportButtonClicked);
    connect(m_clearButton, &QPushButton::clicked, this, &DeviceWidget::onClearViewResultButtonClicked);
    connect(m_columnButton, &QPushButton::clicked, this, &DeviceWidget::onTableColumnSettingButtonClicked);
    connect(ui->resultTabWidget, &QTabWidget::currentChanged, this, &DeviceWidget::onResultTabIndexChanged);

    QTableView* table = ui->recordTableView;
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->verticalHeader()->hide();
    table->setShowGrid(false);
    table->setSortingEnabled(false);
    table->setAutoScroll(false);
    table->horizontalHeader()->setFixedHeight(36);
    table->verticalHeader()->setDefaultSectionSize(36);
    table->horizontalHeader()->setStretchLastSection(true);
    table->setHorizontalScrollBar(new LxViewer::LxScrollBar(Qt::Horizontal, this));
    table->setVerticalScrollBar(new LxViewer::LxScrollBar(Qt::Vertical, this));

    m_resultModel = new ResultTableModel(this);
    setHeaderLabels();
    table->setModel(m_resultModel);
    QHeaderView* header = table->horizontalHeader();
    // Stretch is set for the whole header first, then the loop fixes every column but the last,
    // which is left to take the remaining width.
    header->setSectionResizeMode(QHeaderView::Stretch);
    for (int column = 0; column < ResultColumnCount - 1; ++column) {
        header->setSectionResizeMode(column, QHeaderView::Fixed);
        table->setColumnWidth(column, resultColumnWidths[column]);
    }
    for (int column = 0; column < ResultColumnCount; ++column)
        table->setColumnHidden(column, !resultColumnShownAtStart(column));
    // The decoded texts take the room the last column would otherwise stretch into.
    new ContextColumnWidth(table, ResultColumnContext, resultColumnWidths[ResultColumnContext],
                           resultColumnWidths[ResultColumnScore]);
    // One slot per column, so the column chooser can assign by index. A null slot means that no
    // popup with that box is open.
    for (int column = 0; column < ResultColumnCount; ++column)
        m_columnBoxes.append(nullptr);
    table->setItemDelegateForColumn(0, new IconCenterDelegate(this));
    // setModel() gives the view a new selection model, so a connection made before it would listen
    // to the wrong one.
    connect(table->selectionModel(), &QItemSelectionModel::selectionChanged, this, &DeviceWidget::onSelectionChanged);

    // rebuildCacheButtons() fetches this layout from the widget to add its buttons, so it must
    // exist before the first rebuild.
    auto* flow = new LxViewer::LxFlowLayout(ui->cacheImageWidget, 0, 0);
    flow->setAutoCalMinimumHeightEnabled(true);
    flow->setContentsMargins(0, 0, 0, 0);
}

// The texts are translated at the time of the call, so another call after a language change renews
// them. The order of resultColumnHeaders is the column order.
void DeviceWidget::setHeaderLabels()
{
    QStringList headers;
    for (const char* header : resultColumnHeaders)
        headers.append(tr(header));
    m_resultModel->setHeaders(headers);
}

// Used at each start and by the clear button. Cached frames and thumbnails are not touched here;
// startRun() empties those itself.
void DeviceWidget::clearResultTable()
{
    m_resultModel->clear();
    m_exportButton->setEnabled(false);
    m_clearButton->setEnabled(false);
}

// Three codes give three rows that share one general record. No code gives a single row whose flag
// is false and whose code record is empty. The rows go to the model in one call, along with the
// limit startRun() read from the reader.
void DeviceWidget::insertResultRows(const GeneralDisplayInfo& general, const QList<DecodeDisplayInfo>& codes)
{
    QVector<ResultRow> rows;
    if (codes.isEmpty()) {
        rows.append(ResultRow{false, general, DecodeDisplayInfo{}, resultRowTexts(general, DecodeDisplayInfo{}, false, QString())});
    } else {
        rows.reserve(codes.size());
        for (const DecodeDisplayInfo& code : codes)
            rows.append(ResultRow{true, general, code,
                                  resultRowTexts(general, code, true, codeTypeName(CodeTypeNameMap, code.codeType))});
    }
    m_resultModel->addRows(rows, m_displayResultCount);
    // Only the clear button is switched on here. The export button follows the grab status and the
    // tab change.
    m_clearButton->setEnabled(true);
}

// The first argument holds only what was newly selected. It is empty when the selection was just
// cleared, and the detail tabs are then hidden until a row is selected again.
void DeviceWidget::onSelectionChanged(QItemSelection selected, QItemSelection)
{
    if (!quickPage)
        return;
    Ui::QuickCfgWidgetClass* quick = quickPage->ui;
    if (selected.isEmpty()) {
        quick->resultDetailTabWidget->hide();
        return;
    }
    const QModelIndex first = selected.indexes().first();
    GeneralDisplayInfo general;
    DecodeDisplayInfo code;
    // The records sit in column 0, so the row is what counts, whichever cell comes first in the
    // selection.
    rowRecords(m_resultModel->index(first.row(), 0), general, code);
    const QString text = decodeDisplayText(code);
    // An empty text is taken as no code, and the type then reads UNKNOWN whatever the record's
    // codeType says.
    if (text.isEmpty()) {
        quick->recongnitionResult->setFullText(QStringLiteral("-"));
        quick->resultType->setFullText(QStringLiteral("UNKNOWN"));
    } else {
        quick->recongnitionResult->setFullText(text);
        quick->resultType->setFullText(codeTypeName(CodeTypeNameMap, code.codeType));
    }
    quick->recognitionTime->setFullText(resultTimeText(general.recognitionTime));
    quick->algorithmRuntime->setFullText(QString::number(general.algorithmElapsed) + QStringLiteral("ms"));
    quick->PPM->setFullText(ppmText(code.ppm));
    quick->resultDetailTabWidget->show();
    const QualityItems items = qualityItems(code);
    quickPage->setQualityItems(items.names, items.values);
}

// Opens a popup with one box per column plus "All". Each box shows or hides its column at once, so
// there is nothing to confirm. The content widget is the context of the box connections, which
// therefore end with the popup.
void DeviceWidget::onTableColumnSettingButtonClicked()
{
    QTableView* table = ui->recordTableView;
    auto* content = new QWidget(this);
    auto* layout = new QVBoxLayout(content);
    auto* all = new LxViewer::LxCheckBox(tr("All"));
    // Empty slots are skipped, so only boxes that exist can make the answer false.
    auto everyChecked = [this] {
        for (QCheckBox* box : m_columnBoxes)
            if (box && !box->isChecked())
                return false;
        return true;
    };
    for (int column = 0; column < ResultColumnCount; ++column) {
        auto* box = new LxViewer::LxCheckBox(m_resultModel->headerData(column, Qt::Horizontal).toString(), content);
        box->setCheckable(true);
        box->setChecked(!table->isColumnHidden(column));
        m_columnBoxes[column] = box;
        layout->addWidget(box);
        connect(box, &QCheckBox::stateChanged, content, [table, column, all, everyChecked](int state) {
            table->setColumnHidden(column, state == 0);
            // Without the blocker, unticking one column would untick "All", whose handler would
            // then untick every other column.
            const QSignalBlocker blocker(all);
            all->setChecked(everyChecked());
        });
    }
    all->setParent(content);
    all->setCheckable(true);
    // Set before the handler is connected, so the starting state does not change any column.
    all->setChecked(everyChecked());
    layout->addWidget(all);
    // Ticking the boxes runs their own handlers, which show the columns and reset "All" silently.
    // With two unticked boxes, "All" goes back to unticked after the first and is ticked again
    // after the second. The loop is not disturbed, because state is a copy.
    connect(all, &QCheckBox::stateChanged, content, [this](int state) {
        for (QCheckBox* box : m_columnBoxes)
            if (box)
                box->setChecked(state != 0);
    });
    // The boxes go with the popup; the vector keeps no pointer past it.
    connect(content, &QObject::destroyed, this, [this] {
        for (QCheckBox*& box : m_columnBoxes)
            box = nullptr;
    });
    LxViewer::LxPopupWidget* popup = LxViewer::LxPopupWidget::createAutoDelete(this);
    popup->setContentWidget(content);
    popup->show();
    // Read after show(), when the content has its size. A content of 200 by 300 is moved 190 to
    // the left of the button's corner and 150 up, so it overlaps the button by 10 and is centred
    // on its top edge.
    const QPoint anchor = m_columnButton->mapToGlobal(QPoint(0, 0));
    popup->move(anchor + QPoint(10 - content->width(), -(content->height() / 2)));
}

// Tab 1 holds the cached images, where the table's corner buttons have no use and are hidden. Any
// other index brings them back.
void DeviceWidget::onResultTabIndexChanged(int index)
{
    if (index == 1) {
        // The buttons are made when the tab is opened and their number does not match the spin
        // box, as on the first visit with no buttons yet. The cached frames are kept and fill the
        // new buttons straight away.
        if (ui->cacheSpinBox->value() != m_thumbnailButtons.size()) {
            const QList<CachedFrame> kept = m_frameCache;
            rebuildCacheButtons(ui->cacheSpinBox->value());
            m_frameCache = kept;
            if (!m_frameCache.isEmpty())
                refreshCacheThumbnails();
        }
        m_resultCorner->hide();
        return;
    }
    m_resultCorner->show();
    // The table may have been filled or emptied while the corner was hidden, so both buttons are
    // set from the row count.
    const bool rows = m_resultModel->rowCount() > 0;
    m_exportButton->setEnabled(rows);
    m_clearButton->setEnabled(rows);
}

void DeviceWidget::onClearViewResultButtonClicked()
{
    // Only the table is cleared, and only after a yes; the reader's statistics are reset by
    // onClearButtonClicked() instead.
    if (devicepage::askConfirmation(this, tr("Clear all records?"), LxViewer::LxMessageBox::Information))
        clearResultTable();
}
