/*
 * Edits a map of on/off flags, keyed by reader feature name, through one check box per field and a
 * select-all box. The caller loads the flags with setOutputOptions, runs the dialog, and reads
 * them back with getOutputOptions once it was accepted. In between, clicks write into the map
 * first, and the boxes are then brought in line with it under signal blockers.
 */
#include "CSVOutputOptionWdg.h"

#include "PageRules.h"

#include "ui_CSVOutputOptionWdg.h"

#include <QSignalBlocker>

CSVOutputOptionWdg::CSVOutputOptionWdg(QWidget* parent)
    : LxViewer::LxBaseWidget(parent), m_contents(new QWidget), ui(new Ui::CSVOutputOptionWdg)
{
    setTitle(tr("Output option"));
    ui->setupUi(m_contents);
    const QString buttonStyle = QStringLiteral(
        "QPushButton:hover{ border: 1px solid rgb(75, 210, 149); }QPushButton{ width: 60px; height: 30px; "
        "background-color: rgba(55, 56, 58, 0.2); border-radius: 3px; }QPushButton:disabled{ background-color: "
        "#cccccc; color: #666666; }");
    ui->pushButton_save->setStyleSheet(buttonStyle);
    ui->pushButton_cancel->setStyleSheet(buttonStyle);
    ui->bottomWidget->setStyleSheet(QStringLiteral("background-color: white;"));
    ui->backgroundWidget->setStyleSheet(QStringLiteral("background-color: rgb(240,240,240);"));
    setContentsWidget(m_contents);
    // Gives each listed feature an entry, so that select-all, which walks the map and not the
    // boxes, has flags to set even before setOutputOptions is called.
    for (const QString& feature : commpage::csvFieldFeatures())
        m_outputOptions.insert(feature, false);
    // Ties each box to its feature name. Loading, lookup and click handling all walk this list, so
    // a field missing here would have a box that does nothing.
    m_fields = {
        {ui->DetectionResult_checkBox, QStringLiteral("DetectionResultEnable")},
        {ui->CodeString_checkBox, QStringLiteral("CodeStringEnable")},
        {ui->CodeType_checkBox, QStringLiteral("CodeTypeEnable")},
        {ui->CodeLength_checkBox, QStringLiteral("CodeLengthEnable")},
        {ui->PPM_checkBox, QStringLiteral("PPMEnable")},
        {ui->QualityGrade_checkBox, QStringLiteral("CodeQualityRatingEnable")},
        {ui->DetectionTime_checkBox, QStringLiteral("DetectionTimeEnable")},
        {ui->TriggerTimestamp_checkBox, QStringLiteral("TriggerTimeEnable")},
        {ui->TriggerNumber_checkBox, QStringLiteral("TriggerCountEnable")},
        {ui->ImageNumber_checkBox, QStringLiteral("ImageIDEnable")},
        {ui->ROINumber_checkBox, QStringLiteral("ROIIDEnable")},
        {ui->ParamGroupNumber_checkBox, QStringLiteral("ParamGroupIDEnable")},
        {ui->AcquisitionTime_checkBox, QStringLiteral("AcquisitionTimeEnable")},
        {ui->LocalizationTime_checkBox, QStringLiteral("PositioningTimeEnable")},
        {ui->AlgorithmProcessingTime_checkBox, QStringLiteral("AlgorithmTimeEnable")},
        {ui->DecodingScore_checkBox, QStringLiteral("CodeScoreEnable")},
    };
    connect(ui->pushButton_save, &QPushButton::clicked, this, &CSVOutputOptionWdg::accept);
    connect(ui->pushButton_cancel, &QPushButton::clicked, this, &CSVOutputOptionWdg::reject);
    for (const auto& field : m_fields) {
        const QString feature = field.second;
        // Uses clicked, which setChecked does not emit, so filling the boxes from the map never
        // comes back as a user's choice.
        connect(field.first, &QCheckBox::clicked, this,
                [this, feature](bool checked) { fieldClicked(feature, checked); });
    }
    connect(ui->selectAll_checkBox, &QCheckBox::clicked, this, &CSVOutputOptionWdg::selectAllClicked);
}

CSVOutputOptionWdg::~CSVOutputOptionWdg()
{
    // The form object is not a QObject and has no parent to delete it; the widgets it points to
    // belong to m_contents.
    delete ui;
}

void CSVOutputOptionWdg::setOutputOptions(const QMap<QString, bool>& options)
{
    m_outputOptions = options;
    for (const auto& field : m_fields) {
        const QSignalBlocker blocker(field.first);
        // A feature the caller left out counts as off and is added, so afterwards the map covers
        // every box. Keys without a box stay in the map too.
        if (!m_outputOptions.contains(field.second))
            m_outputOptions.insert(field.second, false);
        field.first->setChecked(m_outputOptions.value(field.second));
    }
    showSelectAllState();
}

void CSVOutputOptionWdg::getOutputOptions(QMap<QString, bool>& options) const
{
    options = m_outputOptions;
}

QCheckBox* CSVOutputOptionWdg::boxOf(const QString& feature) const
{
    for (const auto& field : m_fields)
        if (field.second == feature)
            return field.first;
    return nullptr;
}

QCheckBox* CSVOutputOptionWdg::selectAllBox() const
{
    return ui->selectAll_checkBox;
}

QAbstractButton* CSVOutputOptionWdg::saveButton() const
{
    return ui->pushButton_save;
}

QAbstractButton* CSVOutputOptionWdg::cancelButton() const
{
    return ui->pushButton_cancel;
}

void CSVOutputOptionWdg::fieldClicked(const QString& feature, bool checked)
{
    m_outputOptions[feature] = checked;
    showSelectAllState();
}

void CSVOutputOptionWdg::showSelectAllState()
{
    const QSignalBlocker blocker(ui->selectAll_checkBox);
    ui->selectAll_checkBox->setCheckState(commpage::selectAllState(m_outputOptions));
}

void CSVOutputOptionWdg::selectAllClicked(bool checked)
{
    for (auto it = m_outputOptions.begin(); it != m_outputOptions.end(); ++it)
        it.value() = checked;
    {
        const QSignalBlocker blocker(ui->selectAll_checkBox);
        // Needed because a check box becomes tristate once it has been set to partial: a click on
        // it while empty then lands on partial, with checked true. Setting the state here turns
        // that into a full tick.
        ui->selectAll_checkBox->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    }
    for (const auto& field : m_fields) {
        const QSignalBlocker blocker(field.first);
        field.first->setChecked(checked);
    }
}
