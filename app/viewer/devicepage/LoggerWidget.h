#pragma once

#include <LxCommonGUI/LxBaseWidget.h>
#include <lxviewercore/IDevice.h>
#include <lxviewercore/ILogger.h>

#include <QString>

#include <deque>

class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QStandardItem;
class QStandardItemModel;
class QVBoxLayout;
class CustomHeaderView;
class LogSortFilterProxyModel;
class LogTableView;

namespace LxViewer {
class LxCheckBox;
}

// The controls of the log window (translation context "Form").
struct LoggerWidgetForm {
    QVBoxLayout* verticalLayout = nullptr;
    QHBoxLayout* horizontalLayout_4 = nullptr;
    QHBoxLayout* horizontalLayout_2 = nullptr;
    QHBoxLayout* horizontalLayout_3 = nullptr;
    QGridLayout* gridLayout = nullptr;
    QLineEdit* searchLineEdit = nullptr;
    QLabel* lb_infoType = nullptr;
    LxViewer::LxCheckBox* debugCheckBox = nullptr;
    LxViewer::LxCheckBox* infoCheckBox = nullptr;
    LxViewer::LxCheckBox* warningCheckBox = nullptr;
    LxViewer::LxCheckBox* errorCheckBox = nullptr;
    LxViewer::LxCheckBox* deadlyCheckBox = nullptr;
    QPushButton* saveBtn = nullptr;
    QPushButton* clearBtn = nullptr;
    LogTableView* logTableView = nullptr;

    void setupUi(QWidget* form);
    void retranslateUi(QWidget* form);
};

// The program's one log window: every line the core's logger is asked to show, with its source, the time the
// window received it and its level; filtered by level and search text, sorted by time, cleared and saved as CSV.
class LoggerWidget : public LxViewer::LxBaseWidget {
    Q_OBJECT
public:
    explicit LoggerWidget(QWidget* parent);
    ~LoggerWidget() override;

    // The most lines the window keeps; beyond it the oldest line goes, so that a peer that makes the program log as
    // fast as it can does not grow it without end (the log file keeps every line).
    static constexpr int kMostLines = 20000;

    void retranslate();

    // For tests and the screenshots: the stored lines, the filter and the form.
    QStandardItemModel* storedLines() const { return m_lines; }
    LogSortFilterProxyModel* filterModel() const { return m_filter; }
    const LoggerWidgetForm& form() const { return *m_form; }

protected:
    // The file the lines are saved to; empty when the user cancels.
    virtual QString chooseSaveFile();

private slots:
    void onSearchTextChanged(QString text);
    void onClearBtnClicked();
    void onSaveButtonClicked();
    void onCheckBoxChanged(bool status);
    void SortOrder(int section);
    void onLogUpdate(LxViewer::LoggerType type, QString message);
    void onLogUpdateEx(IDevice device, LxViewer::LoggerType type, QString message);
    void onLogUpdateExx(QString srcName, LxViewer::LoggerType type, QString message);

private:
    void addLogRow(const QString& source, int level, const QString& message);
    void insertLogRow(int row, const QString& source, const QString& time, const QString& level,
                      const QString& message);
    void setHeaderLabels();
    void forgetRows(int first, int last);

    QWidget* m_content;
    LoggerWidgetForm* m_form;
    QStandardItemModel* m_lines;
    // The first item of each stored row in the order the rows arrived, oldest first (the time order decides where
    // a row is stored). Items, not persistent indexes: the model moves every persistent index at each insertion.
    std::deque<QStandardItem*> m_arrivals;
    LogSortFilterProxyModel* m_filter;
    CustomHeaderView* m_header;
};
