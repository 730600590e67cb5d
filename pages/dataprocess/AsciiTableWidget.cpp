#include "AsciiTableWidget.h"
#include "ui_AsciiTableWidget.h"

#include "AsciiCodes.h"
#include "DataProcessStyle.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QTableWidgetItem>

#include <algorithm>

namespace {

// What a cell takes beside its text: the style's margins (three pixels either side) and a pixel of rounding.
constexpr int kTextMargins = 8;

} // namespace

AsciiTableWidget::AsciiTableWidget(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::AsciiTableWidget>())
{
    ui->setupUi(this);
    setHeaderTexts();
    ui->tableWidget->setAlternatingRowColors(true);
    ui->tableWidget->setStyleSheet(DataProcessStyle::asciiTableStyleSheet());
    QHeaderView* header = ui->tableWidget->horizontalHeader();
    header->setDefaultAlignment(Qt::AlignCenter);
    // Built once; showing the dialog builds nothing.
    for (int code = 0; code < 256; ++code) {
        const int row = code % AsciiCodes::kRows;
        const int pair = code / AsciiCodes::kRows;
        auto* name = new QTableWidgetItem(AsciiCodes::name(code));
        name->setTextAlignment(Qt::AlignCenter);
        name->setToolTip(name->text()); // whole even where a font wider than the measured one cuts it
        ui->tableWidget->setItem(row, 2 * pair, name);
        auto* value = new QTableWidgetItem(AsciiCodes::value(code));
        value->setTextAlignment(Qt::AlignCenter);
        ui->tableWidget->setItem(row, 2 * pair + 1, value);
    }
    fitNameColumns();
    connect(ui->tableWidget, &QTableWidget::cellDoubleClicked, this, &AsciiTableWidget::cellDoubleClickedSlot);
}

AsciiTableWidget::~AsciiTableWidget() = default;

void AsciiTableWidget::cellDoubleClickedSlot(int row, int column)
{
    emit sendCharSignal(AsciiCodes::token(AsciiCodes::codeAt(row, column)));
}

void AsciiTableWidget::languageChangeSlot()
{
    ui->retranslateUi(this);
    setHeaderTexts();
    fitNameColumns();
}

void AsciiTableWidget::fitNameColumns()
{
    // Every name column as wide as the longest name ("<Space>") in the table's own font, measured over all names
    // (the view's own measure looks only at the rows it shows), with the style's text margins and a pixel of
    // rounding either side; the value columns share what is left.
    QTableWidget* table = ui->tableWidget;
    ensurePolished();
    table->ensurePolished();
    QHeaderView* header = table->horizontalHeader();
    const QFontMetrics metrics(table->font());
    int width = header->defaultSectionSize();
    for (int code = 0; code < 256; ++code)
        width = std::max(width, metrics.horizontalAdvance(AsciiCodes::name(code)) + kTextMargins);
    for (int column = 0; column < AsciiCodes::kColumns; column += 2) {
        header->setSectionResizeMode(column, QHeaderView::Interactive);
        table->resizeColumnToContents(column);
        width = std::max(width, table->columnWidth(column));
    }
    for (int column = 0; column < AsciiCodes::kColumns; ++column) {
        header->setSectionResizeMode(column, column % 2 == 0 ? QHeaderView::Fixed : QHeaderView::Stretch);
        if (column % 2 == 0)
            header->resizeSection(column, width);
    }
}

void AsciiTableWidget::setHeaderTexts()
{
    QStringList headers;
    for (int column = 0; column < AsciiCodes::kColumns; ++column)
        headers << (column % 2 == 0 ? tr("char") : tr("value"));
    ui->tableWidget->setHorizontalHeaderLabels(headers);
}
