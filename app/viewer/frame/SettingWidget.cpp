/*
 * Lets the user edit the image-saving and cache settings. Values are loaded into the controls
 * once, at construction, and go back to the configuration only when a confirm button finds no
 * refused entry; cancelling just closes. The quality has three controls, a preset box, a slider
 * and a text field, kept in step by imageFormatQualityChanged, with m_qualityInForce remembering
 * the number to return to when a typed one is refused.
 */
#include "frame/SettingWidget.h"

#include "frame/ProgramGlobals.h"
#include "frame/SaveSettingRules.h"
#include "ui_SettingWidget.h"

#include <LxCommonGUI/LxInputRefusal.h>
#include <lxviewercore/IConfigurationManager.h>

#include <QDir>
#include <QFileDialog>
#include <QRegularExpressionValidator>

namespace {

LxViewer::IConfigurationManager* configuration()
{
    return LxViewer::Singleton<LxViewer::IConfigurationManager>::getInstance();
}

QVariant setting(const char* key)
{
    return configuration()->getConfigurationValue(QLatin1String(key));
}

void store(const char* key, const QVariant& value)
{
    configuration()->setConfigurationValue(QLatin1String(key), value, false);
}

} // namespace

SettingWidget::SettingWidget(const QString& title, QWidget* parent)
    : LxViewer::LxBaseWidget(title, parent), m_ui(new Ui::SettingWidgetClass), m_contentsWidget(new QWidget)
{
    m_ui->setupUi(m_contentsWidget);
    setContentsWidget(m_contentsWidget);
    setButtonTypes(CloseButton);
    setAdjustDialogSizeEnable(false);
    // Lets a click on the empty background take the focus, which ends the entry in the field that
    // had it.
    m_contentsWidget->setFocusPolicy(Qt::StrongFocus);

    // Runs before the connections below, so that filling the controls one after another does not
    // set off the slots; their effects are brought about at the end of the constructor.
    loadSettings();

    m_ui->edit2DfilePrefix->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("^[^\\\\/:*?\"<>|]{1,240}$")), m_ui->edit2DfilePrefix));
    // A quality typed out of range stays as typed and refused; the slider and the preset follow numbers in range.
    LxViewer::takeWholeNumbers(m_ui->edit2DFormatQuality, 1, 100);

    connect(m_ui->confirmButton, &QPushButton::clicked, this, &SettingWidget::onBtnConfirmClicked);
    connect(m_ui->confirmButton2, &QPushButton::clicked, this, &SettingWidget::onBtnConfirmClicked);
    connect(m_ui->cancelButton, &QPushButton::clicked, this, [this] { close(); });
    connect(m_ui->cancelButton2, &QPushButton::clicked, this, [this] { close(); });
    // currentIndexChanged is overloaded in Qt 5, so the int form has to be picked explicitly.
    connect(m_ui->cbox2DfileFormat, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &SettingWidget::onFileFormatChanged);
    connect(m_ui->cbox2DPixFormat, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &SettingWidget::imageFormatChanged);
    connect(m_ui->cbox2DFormatQuality, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &SettingWidget::imageFormatQualityChanged);
    connect(m_ui->slider2DFormatQuality, &QSlider::valueChanged, this, &SettingWidget::imageFormatQualityChanged);
    connect(m_ui->edit2DFormatQuality, &QLineEdit::textChanged, this, &SettingWidget::imageFormatQualityChanged);
    // The field reports the end of an entry only for a quality it takes.
    connect(m_ui->edit2DFormatQuality, &QLineEdit::editingFinished, this,
            [this] { m_qualityInForce = m_ui->slider2DFormatQuality->value(); });
    connect(m_ui->btnImagePathAuto, &LxViewer::LxToggleSwitch::toggled, this, &SettingWidget::onPathAutoButtonClicked);
    connect(m_ui->btn2DPathSelect, &QPushButton::clicked, this, &SettingWidget::onPathSelectButtonClicked);

    // The dependent controls follow the loaded values: quality row, example name, quality field and preset.
    emit m_ui->cbox2DPixFormat->currentIndexChanged(m_ui->cbox2DPixFormat->currentIndex());
    emit m_ui->cbox2DfileFormat->currentIndexChanged(m_ui->cbox2DfileFormat->currentIndex());
    // Has to go through the signal: imageFormatQualityChanged chooses its branch by sender(), and
    // a direct call would match none. With the slider at 65 this writes 65 into the field, selects
    // preset 2 and sets m_qualityInForce to 65.
    emit m_ui->slider2DFormatQuality->valueChanged(m_ui->slider2DFormatQuality->value());

    const QString helpTemplate = QStringLiteral("<font color = 'grey'>%1</b>");
    m_ui->textBrowser->setText(helpTemplate.arg(
        tr("Increasing the number of caches can avoid losing frames at high frame rates, and use the picture more "
           "smoothly, but it also occupies more memory to a certain extent, which will increase the delay.In the "
           "case of high frame rateand low cache size, more than 8 caches are usually used.In the case of low frame "
           "rateand high cache size(4 caches are recommended), frame loss is not easy and memoryand delay are "
           "saved.")));
    m_ui->textBrowser_2->setText(helpTemplate.arg(
        tr("Increasing the number of cache nodes prevents frame loss at a high frame rate. If this parameter is "
           "increased, frame loss occurs due to low disk read/write speed and insufficient cache space.It can save "
           "as many images as possible, but it also takes up more memory and increases latency to some extent.")));
    m_ui->tabWidget->setCurrentIndex(0);
}

SettingWidget::~SettingWidget()
{
    // Frees only the structure of pointers; the controls themselves belong to m_contentsWidget and
    // go with it.
    delete m_ui;
    m_contentsWidget->deleteLater();
}

void SettingWidget::loadSettings()
{
    m_ui->btnImagePathAuto->setIsToggled(setting("ImagePathAuto").toBool());
    // An empty path or "./" appears as the full Pictures folder. Confirming stores the text shown,
    // so the spelled-out path then replaces the short form.
    m_ui->edit2DSavePath->setText(SaveSettingRules::shownImagePath(setting("ImagePath").toString(), programFolder()));
    m_ui->cbox2DPixFormat->setCurrentIndex(setting("ImageFormat").toInt());
    // The slider limits the value to its own range, and the field and the preset are later filled
    // from the slider, not from the stored number.
    m_ui->slider2DFormatQuality->setValue(setting("ImageQuality").toInt());
    m_ui->edit2DfilePrefix->setText(setting("ImagePrefix").toString());
    m_ui->cbox2DfileFormat->setCurrentIndex(setting("ImageFileFormat").toInt());
    m_ui->spinBoxInterval->setValue(setting("ImageMultiInterval").toInt());
    m_ui->chbox_saveLimit->setChecked(setting("ImageSaveCountEnable").toInt() != 0);
    m_ui->spinBoxCountLimit->setValue(setting("ImageSaveCount").toInt());
    m_ui->spinBoxStreamCache->setValue(setting("AcquireBufferCacheCount").toInt());
    m_ui->spinBoxSaveCache->setValue(setting("SaveCacheCount").toInt());
    // Called by hand because the switch's toggled signal is not connected yet.
    onPathAutoButtonClicked(m_ui->btnImagePathAuto->getIsToggled());
}

// Uses the same keys as loadSettings; a key changed in one has to change in the other. The switch
// and the check box are stored as 1 or 0.
void SettingWidget::saveSettings()
{
    store("ImagePathAuto", m_ui->btnImagePathAuto->getIsToggled() ? 1 : 0);
    store("ImagePath", m_ui->edit2DSavePath->text());
    store("ImageFormat", m_ui->cbox2DPixFormat->currentIndex());
    // Read from the slider, which holds a number even while the field's text is refused.
    store("ImageQuality", m_ui->slider2DFormatQuality->value());
    store("ImagePrefix", m_ui->edit2DfilePrefix->text());
    store("ImageFileFormat", m_ui->cbox2DfileFormat->currentIndex());
    store("ImageMultiInterval", m_ui->spinBoxInterval->value());
    store("ImageSaveCountEnable", m_ui->chbox_saveLimit->isChecked() ? 1 : 0);
    store("ImageSaveCount", m_ui->spinBoxCountLimit->value());
    store("AcquireBufferCacheCount", m_ui->spinBoxStreamCache->value());
    store("SaveCacheCount", m_ui->spinBoxSaveCache->value());
}

QString SettingWidget::chooseFolder()
{
    return QFileDialog::getExistingDirectory(nullptr, tr("Select path"), QDir::currentPath(),
                                             QFileDialog::ShowDirsOnly);
}

void SettingWidget::onBtnConfirmClicked()
{
    // A refused entry is not confirmed as the last number its field took on the way: the quality the slider holds,
    // the value of a spin box. The quality counts only while its row is shown (JPG).
    QList<QWidget*> fields;
    // isHidden() tells whether the row itself was hidden; isVisible() would also be false whenever
    // a parent, such as a tab page in the background, is not showing.
    if (!m_ui->wdgImageQuality->isHidden())
        fields << m_ui->edit2DFormatQuality;
    fields << m_ui->spinBoxInterval << m_ui->spinBoxCountLimit << m_ui->spinBoxStreamCache << m_ui->spinBoxSaveCache;
    // Checked before the first store, so a refused entry keeps the dialog open with nothing
    // written.
    if (LxViewer::holdsRefusedInput(fields))
        return;
    saveSettings();
    close();
}

void SettingWidget::onPathAutoButtonClicked(bool checked)
{
    // The path can be edited only while the switch is on; when it is off the text stays in the
    // field and is still saved.
    m_ui->edit2DSavePath->setEnabled(checked);
    m_ui->btn2DPathSelect->setEnabled(checked);
}

void SettingWidget::onPathSelectButtonClicked()
{
    const QString folder = chooseFolder();
    // The text is empty when the folder dialog was cancelled; the path then stays.
    if (!folder.isEmpty())
        m_ui->edit2DSavePath->setText(folder);
}

void SettingWidget::imageFormatChanged()
{
    // Decided by the item's text, not its index, so the JPG item must keep "*.jpg" in its wording
    // or the row never appears.
    m_ui->wdgImageQuality->setVisible(m_ui->cbox2DPixFormat->currentText().contains(QLatin1String("*.jpg")));
}

void SettingWidget::onFileFormatChanged(int index)
{
    const QString sample = SaveSettingRules::fileNameSample(index);
    // An index without a sample, such as -1 for no selection, leaves the previous example
    // standing.
    if (!sample.isEmpty())
        m_ui->lbFileFormatTip->setText(QStringLiteral("%1: %2").arg(tr("Example"), sample));
}

// The one slot behind all three quality controls: it finds out which of them changed and brings
// the other two in line.
void SettingWidget::imageFormatQualityChanged()
{
    QComboBox* preset = m_ui->cbox2DFormatQuality;
    QSlider* slider = m_ui->slider2DFormatQuality;
    QLineEdit* field = m_ui->edit2DFormatQuality;
    // Held until the slot returns. Without them each setter below would call this slot again with
    // another sender, and a slider at 65 would select preset 2, which would in turn push the
    // slider to 80.
    const QSignalBlocker presetBlocker(preset), sliderBlocker(slider), fieldBlocker(field);
    QObject* source = sender();
    if (source == preset) {
        const int quality = SaveSettingRules::presetQuality(preset->currentIndex());
        field->setText(QString::number(quality));
        // The field's own textChanged is blocked here, so a mark left by an earlier refused entry
        // is cleared explicitly.
        LxViewer::setInputRefused(field, QString());
        slider->setValue(quality);
        m_qualityInForce = slider->value();
    } else if (source == slider) {
        field->setText(QString::number(slider->value()));
        LxViewer::setInputRefused(field, QString());
        // Selects the band only; the slider keeps its exact number.
        preset->setCurrentIndex(SaveSettingRules::presetForQuality(slider->value(), preset->currentIndex()));
        m_qualityInForce = slider->value();
    } else if (source == field) {
        // The slider and the preset follow a quality the field takes as it is typed; for a refused entry they go
        // back to the quality in force before it, not to a number it passed through on the way (500 passes 50).
        const bool taken = field->hasAcceptableInput();
        // With 80 in force, typing 500 moves the slider to 5, then 50, and at the third digit back
        // to 80. m_qualityInForce is not touched here but on editingFinished, or the 50 on the way
        // would have replaced the 80.
        const int quality = taken ? field->text().toInt() : m_qualityInForce;
        slider->setValue(quality);
        // A refused text is left as typed, so the user can see and correct it.
        if (taken)
            field->setText(QString::number(quality));
        preset->setCurrentIndex(SaveSettingRules::presetForQuality(quality, preset->currentIndex()));
    }
}
