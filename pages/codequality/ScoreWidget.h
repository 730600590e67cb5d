#pragma once

#include <lxviewercore/IDevice.h>

#include <QWidget>

#include <array>
#include <memory>

class QLabel;

namespace LxViewer {
class LxDoubleSpinBox;
}
namespace Ui {
class ScoreWidget;
}
namespace codequality {
struct GradingLevel;
struct GradingParameter;
}

// The code-quality page's one grade-threshold popup: up to five rows (level, comparison, threshold) of one grading
// parameter and a button that restores its defaults. Every change of a row is written to the reader at once. It
// hides as soon as the user turns elsewhere (another window becomes active, or a click lands outside it) and then
// reports the parameter it showed.
class ScoreWidget : public QWidget {
    Q_OBJECT
public:
    explicit ScoreWidget(QWidget* parent = nullptr);
    ~ScoreWidget() override;

    // The reader whose thresholds the popup reads and writes; nothing is read now.
    void setIDevice(Device* device);
    Device* device() const { return m_device; }
    // Arranges the rows for the parameter and fills them from the reader; writes nothing, moves and shows nothing.
    void setScoreIndex(int index);
    int scoreIndex() const { return m_id; }
    // Shows the popup where it was moved, above the window of `anchor`, and makes it the active window.
    void popUp(QWidget* anchor);

signals:
    void scoreHideSignal(int index);

protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    struct Row {
        QWidget* container;
        QLabel* level;
        QLabel* comparator;
        LxViewer::LxDoubleSpinBox* threshold;
    };

    void rowValueChanged(int row, double value);
    void rowEditingFinished(int row);
    // Puts back the threshold in force on a row whose value breaks the standard's order, and says why.
    void refuseOutOfOrder(int row);
    // Why `value` for the parameter's level `index` is refused for the standard's order (translated), against the
    // other levels as the rows show them; empty when it keeps the order.
    QString orderRefusal(const codequality::GradingParameter& parameter, int index, double value) const;
    void restoreDefaults();
    void updateRestoreButton();
    void setRestoreButton(bool atDefault);
    void showStandardArrangement();
    // The level of the current parameter that the row (0 to 4) shows; null when it shows none.
    const codequality::GradingLevel* levelOnRow(int row) const;
    void hideAndReport();

    std::unique_ptr<Ui::ScoreWidget> ui;
    std::array<Row, 5> m_rows{};
    int m_id = 0;
    Device* m_device = nullptr;
    bool m_hiding = false;
};
