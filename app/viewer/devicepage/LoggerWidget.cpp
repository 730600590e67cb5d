/*
 * Runs the log window: it collects messages from the logger's signals, stores them as rows and
 * shows them through a filter. A message passes from one of the onLogUpdate slots through
 * addLogRow, which adds time and position, to insertLogRow, which stores the row and keeps the
 * store within its bound. The table sees only the filter model, while saving and clearing work on
 * the stored rows, hidden ones included. Beside the rows, m_arrivals keeps the order in which they
 * came; it is maintained through the model's own signals, so any removal has to go through the
 * model.
 */
#include "devicepage/LoggerWidget.h"

#include "devicepage/CustomHeaderView.h"
#include "devicepage/LogCsv.h"
#include "devicepage/LogSortFilterProxyModel.h"
#include "devicepage/LogTableView.h"
#include "frame/DeviceInfoText.h"

#include <LxCommonGUI/LxCheckBox.h>
#include <LxCommonGUI/LxScrollBar.h>
#include <lxviewercore/IDeviceManager.h>
#include <lxviewercore/Singleton.h>

#include <QAction>
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <qelgui/SaveFileDialog.h>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QSpacerItem>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include <algorithm>

using LxViewer::ILogger;
using LxViewer::Singleton;

namespace {

// The 16 and the 3 repeat the left and right padding of QTableView::item in contentStyle, so they
// have to change with it.
constexpr int kTimeCellPadding = 16 + 3 + 8; // the cell's padding and a little air

// The rules with a # find their widgets by the object names given in setupUi; a name changed there
// silently loses its style here.
const char* const contentStyle =
    "QLineEdit#searchLineEdit{ min-width: 280px; max-width: 280px; min-height: 30px; max-height: 30px;"
    " background: white; border: 1px solid rgba(55, 56, 58, 0.6); border-radius: 3px; }"
    "QLineEdit#searchLineEdit:hover{ border: 1px solid rgb(75, 210, 149); }"
    "QPushButton#saveBtn{ background: white; border: 1px solid rgba(55,56,58,0.6); border-radius: 4px;"
    " font-size: 14px; color: #37383A; }"
    "QPushButton#saveBtn:hover{ border: 1px solid rgba(75,210,149,0.8); color: rgba(75,210,149,0.8); }"
    "QPushButton#saveBtn:pressed{ border: 1px solid rgb(75,210,149); color: rgb(75,210,149); }"
    "QPushButton#clearBtn{ background: rgba(55,56,58,0.20); border: none; border-radius: 4px; font-size: 14px;"
    " color: #37383A; }"
    "QPushButton#clearBtn:hover{ background: rgba(75,210,149,0.80); color: white; }"
    "QPushButton#clearBtn:pressed{ background: rgb(75,210,149); color: white; }"
    "QTableView{ outline: none; }"
    "QTableView::item{ border: none; padding: 3px; padding-left: 16px; }"
    "QTableView::item:selected{ background: rgba(75, 210, 149, 0.6); }"
    "QHeaderView{ border-bottom: 1px solid #C5C5C5; background-color: #F0F0F0; }"
    "QHeaderView::section{ padding-left: 16px; background-color: #D8D8D8; border: none;"
    " border-right: 1px solid rgba(55, 56, 58, 0.30); }"
    "QLabel#lb_infoType{ font-size: 14px; color: #37383A; font-weight: 400; }";

// The position is the level's number. The names stay untranslated because the filter compares them
// as text with its slots, so they must match the names in LogSortFilterProxyModel and in
// onCheckBoxChanged.
const char* const levelNames[] = {"Debug", "Info", "Warning", "Error", "Deadly"};

QString levelText(int level)
{
    // A number outside 0 to 4 gives an empty text instead of reading past the array.
    return level >= 0 && level < 5 ? QLatin1String(levelNames[level]) : QString();
}

// The caller owns the item until it is put into a model, which then deletes it.
QStandardItem* textItem(const QString& text)
{
    auto* item = new QStandardItem(text);
    item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return item;
}

} // namespace

// Creates the widgets as children of the form and nests the layouts: the search field, level boxes
// and buttons in one row, with the table below. The pointers are kept in this object for
// LoggerWidget to use, but the form's widget tree owns what they point to.
void LoggerWidgetForm::setupUi(QWidget* form)
{
    if (form->objectName().isEmpty())
        form->setObjectName(QStringLiteral("Form"));
    form->resize(1067, 516);
    verticalLayout = new QVBoxLayout(form);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    horizontalLayout_4 = new QHBoxLayout();
    horizontalLayout_4->setObjectName(QStringLiteral("horizontalLayout_4"));
    horizontalLayout_4->setSpacing(10);
    horizontalLayout_2 = new QHBoxLayout();
    horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
    horizontalLayout_2->setSpacing(10);
    searchLineEdit = new QLineEdit(form);
    searchLineEdit->setObjectName(QStringLiteral("searchLineEdit"));
    searchLineEdit->setClearButtonEnabled(true);
    horizontalLayout_2->addWidget(searchLineEdit);
    horizontalLayout_2->addItem(new QSpacerItem(20, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    lb_infoType = new QLabel(form);
    lb_infoType->setObjectName(QStringLiteral("lb_infoType"));
    lb_infoType->setMinimumHeight(25);
    lb_infoType->setMaximumHeight(28);
    horizontalLayout_2->addWidget(lb_infoType);
    gridLayout = new QGridLayout();
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    // The boxes start ticked to match the filter, whose level slots start with all five names; one
    // without the other would show a tick for hidden lines or the reverse.
    auto box = [form](const char* name) {
        auto* check = new LxViewer::LxCheckBox(form);
        check->setObjectName(QLatin1String(name));
        check->setChecked(true);
        return check;
    };
    debugCheckBox = box("debugCheckBox");
    infoCheckBox = box("infoCheckBox");
    warningCheckBox = box("warningCheckBox");
    errorCheckBox = box("errorCheckBox");
    deadlyCheckBox = box("deadlyCheckBox");
    gridLayout->addWidget(debugCheckBox, 0, 0);
    gridLayout->addWidget(infoCheckBox, 0, 1);
    gridLayout->addWidget(warningCheckBox, 0, 2);
    gridLayout->addWidget(errorCheckBox, 0, 3);
    gridLayout->addWidget(deadlyCheckBox, 0, 5);
    horizontalLayout_2->addLayout(gridLayout);
    horizontalLayout_4->addLayout(horizontalLayout_2);
    // The expanding spacer takes the spare width, which keeps the two buttons at the right edge.
    horizontalLayout_4->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    horizontalLayout_3 = new QHBoxLayout();
    horizontalLayout_3->setObjectName(QStringLiteral("horizontalLayout_3"));
    horizontalLayout_3->setSpacing(16);
    auto button = [form](const char* name) {
        auto* push = new QPushButton(form);
        push->setObjectName(QLatin1String(name));
        push->setMinimumSize(104, 28);
        push->setMaximumSize(100, 28);
        return push;
    };
    saveBtn = button("saveBtn");
    clearBtn = button("clearBtn");
    horizontalLayout_3->addWidget(saveBtn);
    horizontalLayout_3->addWidget(clearBtn);
    horizontalLayout_4->addLayout(horizontalLayout_3);
    verticalLayout->addLayout(horizontalLayout_4);
    logTableView = new LogTableView(form);
    logTableView->setObjectName(QStringLiteral("logTableView"));
    verticalLayout->addWidget(logTableView);
    // Comes last because retranslateUi uses the label, the boxes and the buttons, which must all
    // exist by then.
    retranslateUi(form);
}

// Sets the texts in the context "Form", apart from the tr texts of LoggerWidget. The level words
// here are only labels; the filter keeps working with the untranslated names whatever the
// language.
void LoggerWidgetForm::retranslateUi(QWidget* form)
{
    form->setWindowTitle(QCoreApplication::translate("Form", "LogPage"));
    lb_infoType->setText(QCoreApplication::translate("Form", "Level:"));
    deadlyCheckBox->setText(QCoreApplication::translate("Form", "Deadly"));
    errorCheckBox->setText(QCoreApplication::translate("Form", "Error"));
    debugCheckBox->setText(QCoreApplication::translate("Form", "Debug"));
    infoCheckBox->setText(QCoreApplication::translate("Form", "Info"));
    warningCheckBox->setText(QCoreApplication::translate("Form", "Warning"));
    saveBtn->setText(QCoreApplication::translate("Form", "Save Log"));
    clearBtn->setText(QCoreApplication::translate("Form", "Clear Log"));
}

// Sets up in an order that matters: the form first, since everything else uses its widgets, then
// the store with its bookkeeping, the filter and the table, and the logger's signals last, so that
// the first message finds all of it ready.
LoggerWidget::LoggerWidget(QWidget* parent)
    : LxViewer::LxBaseWidget(tr("Log"), parent), m_content(new QWidget(this)), m_form(new LoggerWidgetForm)
{
    m_form->setupUi(m_content);
    m_content->setStyleSheet(QLatin1String(contentStyle));
    setContentsWidget(m_content);
    resize(1067, 516 + 35);

    QLineEdit* search = m_form->searchLineEdit;
    search->addAction(QIcon(QStringLiteral(":/resources/icons/search/normal.png")), QLineEdit::LeadingPosition);
    search->setPlaceholderText(tr("Search"));

    // The columns are source, time, level and message. The filter, the export and the sorting
    // address them by number, so a new column belongs at the end.
    m_lines = new QStandardItemModel(0, 4, this);
    setHeaderLabels();

    LogTableView* table = m_form->logTableView;
    table->verticalHeader()->hide();
    table->setHorizontalScrollBar(new LxViewer::LxScrollBar(Qt::Horizontal, this));
    table->setVerticalScrollBar(new LxViewer::LxScrollBar(Qt::Vertical, this));
    table->setEmptyText(tr("No Data"));

    m_header = new CustomHeaderView();
    table->setHorizontalHeader(m_header);
    table->verticalHeader()->setDefaultSectionSize(36);
    m_header->setFixedHeight(36);
    m_header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_header->setSortIndicatorShown(true);
    // This only sets the arrow; the filter is not sorted before the first click on the Time
    // header. Until then the table shows the stored order, and addLogRow reads the arrow to place
    // new lines.
    m_header->setSortIndicator(1, Qt::AscendingOrder);
    m_header->setHighlightSections(false);
    m_header->setStretchLastSection(true);
    m_header->setFocusPolicy(Qt::NoFocus);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setShowGrid(false);
    table->setAlternatingRowColors(true);

    // Whoever takes rows out (clearing, the bound, a caller of storedLines), they leave the order of arrival too.
    connect(m_lines, &QStandardItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex&, int first, int last) { forgetRows(first, last); });
    // A reset deletes the items without announcing removed rows, and would otherwise leave
    // m_arrivals with dangling pointers.
    connect(m_lines, &QStandardItemModel::modelAboutToBeReset, this, [this] { m_arrivals.clear(); });

    m_filter = new LogSortFilterProxyModel(this);
    m_filter->setSourceModel(m_lines);
    table->setModel(m_filter);
    // The widths are set after setModel, because the header has no sections to size until a model
    // provides columns.
    for (int column = 0; column < 3; ++column)
        table->setColumnWidth(column, 150);
    // The Time column holds its whole date and time, also in a font that needs more than its 150 pixels (the
    // cells pad their texts by 16 pixels at the left and 3 at the right).
    table->ensurePolished();
    // The sample has the shape of the time text made in addLogRow. If it measures 140 pixels, the
    // column gets 140 + 27 = 167; at 120 the sum is 147 and the column stays at 150.
    const int timeText = table->fontMetrics().horizontalAdvance(QStringLiteral("8888-88-88 88:88:88.888"));
    table->setColumnWidth(1, std::max(150, timeText + kTimeCellPadding));

    connect(search, &QLineEdit::textChanged, this, &LoggerWidget::onSearchTextChanged);
    connect(m_header, &QHeaderView::sectionClicked, this, &LoggerWidget::SortOrder);
    // The clicked signal comes from the user's action and not from setChecked, so ticking a box
    // from code does not reach the filter.
    for (LxViewer::LxCheckBox* box : {m_form->debugCheckBox, m_form->infoCheckBox, m_form->warningCheckBox,
                                      m_form->errorCheckBox, m_form->deadlyCheckBox})
        connect(box, &QAbstractButton::clicked, this, &LoggerWidget::onCheckBoxChanged);
    connect(m_form->saveBtn, &QPushButton::clicked, this, &LoggerWidget::onSaveButtonClicked);
    connect(m_form->clearBtn, &QPushButton::clicked, this, &LoggerWidget::onClearBtnClicked);

    // Qt can carry an argument over a queued connection, as between threads, only when its type is
    // registered.
    qRegisterMetaType<LxViewer::LoggerType>("LoggerType");
    ILogger* logger = Singleton<ILogger>::getInstance();
    connect(logger, &ILogger::loggerUpdate, this, &LoggerWidget::onLogUpdate);
    connect(logger, &ILogger::loggerUpdateEx, this, &LoggerWidget::onLogUpdateEx);
    connect(logger, &ILogger::loggerUpdateExx, this, &LoggerWidget::onLogUpdateExx);
}

LoggerWidget::~LoggerWidget()
{
    // Frees only the object that holds the pointers; the widgets are children of m_content and go
    // with it.
    delete m_form;
}

void LoggerWidget::setHeaderLabels()
{
    // The labels follow the column order, and the export writes them as its first line, so a saved
    // file has headings in the current language.
    m_lines->setHorizontalHeaderLabels({tr("Source"), tr("Time"), tr("Level"), tr("Message")});
}

// Renews the fixed texts only. Lines already stored keep their texts, and the level names must
// stay as they are for the filter to recognise them.
void LoggerWidget::retranslate()
{
    m_form->retranslateUi(m_content);
    setTitle(tr("Log"));
    m_form->logTableView->setEmptyText(tr("No Data"));
    m_form->searchLineEdit->setPlaceholderText(tr("Search"));
    setHeaderLabels();
}

void LoggerWidget::onSearchTextChanged(QString text)
{
    m_filter->setSearchText(text);
}

void LoggerWidget::onClearBtnClicked()
{
    // Takes out every stored line, also those the filter hides. The model announces the removal
    // beforehand, and forgetRows then empties m_arrivals, so nothing more is to be done here.
    m_lines->removeRows(0, m_lines->rowCount());
}

QString LoggerWidget::chooseSaveFile()
{
    return qelgui::getSaveFileName(nullptr, QStringLiteral("Save"), QStringLiteral("./log.csv"),
                                   QStringLiteral("CSV File (*.csv)"));
}

void LoggerWidget::onSaveButtonClicked()
{
    const QString path = chooseSaveFile();
    if (path.isEmpty())
        return;
    // Written beside the target and renamed over it when complete, so that a failed save leaves the old file.
    QSaveFile file(path);
    // The steps run from left to right and stop at the first failure; a file that is not committed
    // is discarded. The rows come from m_lines and not from the filter, so hidden lines are saved
    // too. A failure is reported through the logger.
    if (!file.open(QIODevice::WriteOnly) || !writeLogCsv(file, *m_lines) || !file.commit())
        Singleton<ILogger>::getInstance()->error(
            QStringLiteral("Saving the log to %1 failed: %2").arg(path, file.errorString()), false);
}

// Finds out through sender() which box was clicked, so it works only as a slot called by a signal:
// called directly, it would match no box and change nothing. Clearing the Info box, for example,
// empties the info slot, and lines of level "Info" disappear.
void LoggerWidget::onCheckBoxChanged(bool status)
{
    QObject* box = sender();
    auto slot = [status](const char* name) { return status ? QString::fromLatin1(name) : QString(); };
    if (box == m_form->debugCheckBox)
        m_filter->setDebugLevel(slot("Debug"));
    else if (box == m_form->infoCheckBox)
        m_filter->setInfoLevel(slot("Info"));
    else if (box == m_form->warningCheckBox)
        m_filter->setWarningLevel(slot("Warning"));
    else if (box == m_form->errorCheckBox)
        m_filter->setErrorLevel(slot("Error"));
    else if (box == m_form->deadlyCheckBox)
        m_filter->setDeadlyLevel(slot("Deadly"));
}

void LoggerWidget::SortOrder(int section)
{
    // Only the Time column sorts; a click on another header leaves the filter's order as it is.
    if (section == 1)
        m_filter->sort(1, m_header->sortIndicatorOrder());
}

void LoggerWidget::onLogUpdate(LxViewer::LoggerType type, QString message)
{
    // Messages without a device or a named source are filed under this fixed, untranslated word.
    addLogRow(QStringLiteral("Global"), type, message);
}

void LoggerWidget::onLogUpdateEx(IDevice device, LxViewer::LoggerType type, QString message)
{
    // The device is looked up anew for each message, and its serial number becomes the source
    // text.
    const _QEL_DEVICE_INFO_ info = Singleton<LxViewer::IDeviceManager>::getInstance()->getDeviceInfo(device);
    addLogRow(boundedFieldText(info.transport.gige.serialNumber, 15), type, message);
}

void LoggerWidget::onLogUpdateExx(QString srcName, LxViewer::LoggerType type, QString message)
{
    addLogRow(srcName, type, message);
}

void LoggerWidget::addLogRow(const QString& source, int level, const QString& message)
{
    // This is the time the window handles the message, which may be a little after it was raised.
    // The parts run from year to milliseconds at fixed widths, so sorting the column as text also
    // sorts it by time.
    const QString time = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
    // With the arrow ascending, a new line goes to stored row 0, above the older ones. The stored
    // order therefore need not be the order of arrival, and insertLogRow cannot tell the oldest
    // line by its row.
    const int row = m_header->sortIndicatorOrder() == Qt::DescendingOrder ? m_filter->rowCount() : 0;
    insertLogRow(row, source, time, levelText(level), message);
}

void LoggerWidget::insertLogRow(int row, const QString& source, const QString& time, const QString& level,
                                const QString& message)
{
    // The item of column 0 stands for its row in m_arrivals: the pointer stays the same while rows
    // shift, and its row() tells where the line is now.
    QStandardItem* first = textItem(source);
    // The model takes over the four items. A row number past the end is brought down to the row
    // count, so 10 in a store of 4 lines appends at 4.
    m_lines->insertRow(qMin(row, m_lines->rowCount()), {first, textItem(time), textItem(level), textItem(message)});
    m_arrivals.push_back(first);
    // One line comes in per call, so taking one out is enough to keep the bound. The line removed
    // is the one that came first, wherever it is stored. Its entry is not popped here, because the
    // removal calls forgetRows, and popping as well would lose a second line's entry.
    if (m_lines->rowCount() > kMostLines)
        m_lines->removeRow(m_arrivals.front()->row());
}

// Runs before the rows are gone, so item() still returns the items that m_arrivals points to.
// After the removal they could no longer be looked up.
void LoggerWidget::forgetRows(int first, int last)
{
    // When all rows go, for example 0 to 4 of 5, the list is emptied at once instead of being
    // searched for each row.
    if (first == 0 && last == m_lines->rowCount() - 1) {
        m_arrivals.clear();
        return;
    }
    for (int row = first; row <= last; ++row) {
        // The search starts at the oldest entry, so the removal made by insertLogRow finds its
        // line at the first step. A row without an entry is passed over.
        const auto arrival = std::find(m_arrivals.begin(), m_arrivals.end(), m_lines->item(row, 0));
        if (arrival != m_arrivals.end())
            m_arrivals.erase(arrival);
    }
}
