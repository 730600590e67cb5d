#include "ScoreWidget.h"

#include "GradingCatalogue.h"
#include "GradingReader.h"
#include "GradingRules.h"
#include "PageStyle.h"

#include "ui_ScoreWidget.h"

#include <LxCommonGUI/LxDoubleSpinBox.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QStyleOption>
#include <QToolTip>
#include <QWindow>

using namespace codequality;

namespace {

// The rows' texts when no parameter rearranges them.
const char* const kComparators[] = {">=", ">=", ">=", ">=", "<"};

} // namespace

ScoreWidget::ScoreWidget(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::ScoreWidget>())
{
    ui->setupUi(this);
    m_rows = {{{ui->widget, ui->label, ui->label_2, ui->doubleSpinBox},
               {ui->widget_2, ui->label_3, ui->label_4, ui->doubleSpinBox_2},
               {ui->widget_3, ui->label_5, ui->label_6, ui->doubleSpinBox_3},
               {ui->widget_4, ui->label_7, ui->label_8, ui->doubleSpinBox_4},
               {ui->widget_5, ui->label_9, ui->label_10, ui->doubleSpinBox_5}}};
    for (int row = 0; row < 5; ++row) {
        LxViewer::LxDoubleSpinBox* threshold = m_rows[static_cast<std::size_t>(row)].threshold;
        threshold->setSliderVisible(false);
        // A threshold is written when its entry ends (Enter, leaving the field, a step), not at every keystroke:
        // typing 0.25 would write 0 on the way, and 100000, which the box refuses, 1 and 10.
        threshold->setKeyboardTracking(false);
        connect(threshold, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
                [this, row](double value) { rowValueChanged(row, value); });
        connect(threshold, &QAbstractSpinBox::editingFinished, this, [this, row] { rowEditingFinished(row); });
    }
    connect(ui->pushButton_sub1, &QPushButton::clicked, this, &ScoreWidget::restoreDefaults);
    setWindowModality(Qt::NonModal);
    // A tool window of the page's window: the window manager keeps it above the page (a window kept below all
    // others would hide behind the page it overlaps).
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    setStyleSheet(pageStyleSheet());
}

ScoreWidget::~ScoreWidget() = default;

void ScoreWidget::setIDevice(Device* device)
{
    m_device = device;
}

void ScoreWidget::showStandardArrangement()
{
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        m_rows[i].level->setText(tr(detail::kLevel[i]));
        m_rows[i].comparator->setText(QLatin1String(kComparators[i]));
    }
}

void ScoreWidget::setScoreIndex(int index)
{
    bool atDefault = true;
    m_id = index;
    for (const Row& row : m_rows)
        row.container->setVisible(true);
    ui->widget_6->setVisible(true);
    showStandardArrangement();

    const GradingParameter* parameter = gradingParameter(index);
    if (parameter && !parameter->head) {
        std::array<bool, 5> used{};
        for (int i = 0; i < parameter->levelCount; ++i) {
            const GradingLevel& level = parameter->levels[static_cast<std::size_t>(i)];
            const float value = readThreshold(m_device, *parameter, level);
            atDefault = isAtDefault(double(value), level.defaultValue) && atDefault;
            const Row& row = m_rows[static_cast<std::size_t>(level.row - 1)];
            const QSignalBlocker blocker(row.threshold);
            row.threshold->setValue(double(value));
            row.level->setText(tr(level.label));
            row.comparator->setText(QLatin1String(level.comparator));
            used[static_cast<std::size_t>(level.row - 1)] = true;
        }
        for (std::size_t i = 0; i < m_rows.size(); ++i)
            m_rows[i].container->setVisible(used[i]);
        // A parameter without thresholds has nothing to restore either.
        ui->widget_6->setVisible(parameter->levelCount > 0);
    }
    setRestoreButton(atDefault);
}

const GradingLevel* ScoreWidget::levelOnRow(int row) const
{
    const GradingParameter* parameter = gradingParameter(m_id);
    if (!parameter)
        return nullptr;
    for (int i = 0; i < parameter->levelCount; ++i)
        if (parameter->levels[static_cast<std::size_t>(i)].row == row + 1)
            return &parameter->levels[static_cast<std::size_t>(i)];
    return nullptr;
}

void ScoreWidget::rowValueChanged(int row, double value)
{
    if (const GradingLevel* level = levelOnRow(row)) {
        const GradingParameter& parameter = *gradingParameter(m_id);
        LxViewer::LxDoubleSpinBox* threshold = m_rows[static_cast<std::size_t>(row)].threshold;
        const int index = static_cast<int>(level - parameter.levels.data());
        if (!orderRefusal(parameter, index, value).isEmpty()) {
            // Out of the standard's order, nothing is written. A step with the keys is judged when the entry
            // ends, so that the user can step on into the order.
            if (!threshold->hasFocus())
                refuseOutOfOrder(row);
            return;
        }
        if (writeFloat(m_device, thresholdFeature(parameter, *level), static_cast<float>(value)) != 0) {
            // The row shows what is in force, not what the reader refused.
            const QSignalBlocker blocker(threshold);
            threshold->setValue(double(readThreshold(m_device, parameter, *level)));
        }
    }
    updateRestoreButton();
}

void ScoreWidget::rowEditingFinished(int row)
{
    const GradingLevel* level = levelOnRow(row);
    if (!level)
        return;
    const GradingParameter& parameter = *gradingParameter(m_id);
    const int index = static_cast<int>(level - parameter.levels.data());
    if (!orderRefusal(parameter, index, m_rows[static_cast<std::size_t>(row)].threshold->value()).isEmpty())
        refuseOutOfOrder(row);
}

void ScoreWidget::refuseOutOfOrder(int row)
{
    const GradingLevel* level = levelOnRow(row);
    if (!level)
        return;
    const GradingParameter& parameter = *gradingParameter(m_id);
    LxViewer::LxDoubleSpinBox* threshold = m_rows[static_cast<std::size_t>(row)].threshold;
    const int index = static_cast<int>(level - parameter.levels.data());
    const QString refusal = orderRefusal(parameter, index, threshold->value());
    // The row goes back to what is in force and says why.
    {
        const QSignalBlocker blocker(threshold);
        threshold->setValue(double(readThreshold(m_device, parameter, *level)));
    }
    if (isVisible())
        QToolTip::showText(threshold->mapToGlobal(QPoint(0, threshold->height())), refusal, threshold, QRect(), 8000);
}

QString ScoreWidget::orderRefusal(const GradingParameter& parameter, int index, double value) const
{
    std::array<double, 5> values{};
    for (int i = 0; i < parameter.levelCount; ++i) {
        const GradingLevel& other = parameter.levels[static_cast<std::size_t>(i)];
        values[static_cast<std::size_t>(i)] = m_rows[static_cast<std::size_t>(other.row - 1)].threshold->value();
    }
    const ThresholdOrder order = checkThresholdOrder(parameter, values, index, value);
    if (order.relation == ThresholdOrder::Fits)
        return QString();
    // Where two rows carry the same label (a pass band's two ends), each is named by its row as well.
    const auto nameOf = [&parameter](const GradingLevel& level) {
        for (int i = 0; i < parameter.levelCount; ++i) {
            const GradingLevel& other = parameter.levels[static_cast<std::size_t>(i)];
            if (&other != &level && qstrcmp(other.label, level.label) == 0)
                return tr("%1 in row %2").arg(tr(level.label)).arg(level.row);
        }
        return tr(level.label);
    };
    const QString self = nameOf(parameter.levels[static_cast<std::size_t>(index)]);
    const GradingLevel& neighbour = parameter.levels[static_cast<std::size_t>(order.neighbour)];
    const LxViewer::LxDoubleSpinBox* other = m_rows[static_cast<std::size_t>(neighbour.row - 1)].threshold;
    const QString bound = QString::number(values[static_cast<std::size_t>(order.neighbour)], 'f', other->decimals());
    const char* text = nullptr;
    switch (order.relation) {
    case ThresholdOrder::Below:
        text = QT_TR_NOOP("%1 must be below %2 (%3): the grading standard orders the levels so.");
        break;
    case ThresholdOrder::NotAbove:
        text = QT_TR_NOOP("%1 must not be above %2 (%3): the grading standard orders the levels so.");
        break;
    case ThresholdOrder::Above:
        text = QT_TR_NOOP("%1 must be above %2 (%3): the grading standard orders the levels so.");
        break;
    case ThresholdOrder::NotBelow:
    default:
        text = QT_TR_NOOP("%1 must not be below %2 (%3): the grading standard orders the levels so.");
        break;
    }
    return tr(text).arg(self, nameOf(neighbour), bound);
}

void ScoreWidget::restoreDefaults()
{
    const GradingParameter* parameter = gradingParameter(m_id);
    if (!parameter || parameter->levelCount == 0)
        return;
    // Each default is written once, and the button judged once after the last.
    for (int i = 0; i < parameter->levelCount; ++i) {
        const GradingLevel& level = parameter->levels[static_cast<std::size_t>(i)];
        const long code = writeFloat(m_device, thresholdFeature(*parameter, level), defaultAsFloat(level));
        LxViewer::LxDoubleSpinBox* threshold = m_rows[static_cast<std::size_t>(level.row - 1)].threshold;
        const QSignalBlocker blocker(threshold);
        threshold->setValue(code == 0 ? level.defaultValue : double(readThreshold(m_device, *parameter, level)));
    }
    updateRestoreButton();
}

void ScoreWidget::updateRestoreButton()
{
    bool atDefault = true;
    if (const GradingParameter* parameter = gradingParameter(m_id)) {
        for (int i = 0; i < parameter->levelCount; ++i) {
            const GradingLevel& level = parameter->levels[static_cast<std::size_t>(i)];
            atDefault =
                isAtDefault(double(readThreshold(m_device, *parameter, level)), level.defaultValue) && atDefault;
        }
    }
    setRestoreButton(atDefault);
}

void ScoreWidget::setRestoreButton(bool atDefault)
{
    ui->pushButton_sub1->setText(atDefault ? tr("Already set default") : tr("Restore default"));
    ui->pushButton_sub1->setEnabled(!atDefault);
}

void ScoreWidget::popUp(QWidget* anchor)
{
    if (anchor) {
        winId(); // the native window, to give it its transient parent before it maps
        QWindow* page = anchor->window()->windowHandle();
        if (windowHandle() && page)
            windowHandle()->setTransientParent(page);
    }
    show();
    raise();
    activateWindow();
}

void ScoreWidget::paintEvent(QPaintEvent*)
{
    // The style sheet's background and edge; a plain QWidget paints neither by itself.
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

void ScoreWidget::hideAndReport()
{
    // Hiding the active popup deactivates it on the way, before it counts as hidden.
    if (m_hiding || !isVisible())
        return;
    m_hiding = true;
    hide();
    m_hiding = false;
    emit scoreHideSignal(m_id);
}

void ScoreWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::ActivationChange && !isActiveWindow())
        hideAndReport();
    QWidget::changeEvent(event);
}

void ScoreWidget::showEvent(QShowEvent* event)
{
    qApp->installEventFilter(this);
    QWidget::showEvent(event);
}

void ScoreWidget::hideEvent(QHideEvent* event)
{
    qApp->removeEventFilter(this);
    QWidget::hideEvent(event);
}

bool ScoreWidget::eventFilter(QObject* watched, QEvent* event)
{
    // A press into another window of the program ends the popup as its deactivation would, also where no window
    // manager moves the activation on a click. Popups of its own (a menu) and the tip that explains a refused
    // threshold do not count.
    if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType()) {
        QWidget* window = static_cast<QWidget*>(watched)->window();
        if (window != this && window->windowType() != Qt::Popup && window->windowType() != Qt::ToolTip)
            hideAndReport();
    }
    return QWidget::eventFilter(watched, event);
}
