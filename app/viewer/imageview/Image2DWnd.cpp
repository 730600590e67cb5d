#include "imageview/Image2DWnd.h"

#include "devicepage/ImageMultiSaveInfoWidget.h"
#include "ui_Image2DWnd.h"

#include <LxCommonGUI/LxMessageBox.h>
#include <LxCommonGUI/LxOperationTipWidget.h>
#include <lxviewercore/IConfigurationManager.h>
#include <lxviewercore/IDeviceManager.h>
#include <lxviewercore/Singleton.h>
#include <qelimagewnd/TuvImageWnd.h>

#include <QDir>
#include <QFileDialog>
#include <QRegularExpression>
#include <QPointer>
#include <QResizeEvent>
#include <QTimer>

using LxViewer::Singleton;

namespace {

QVariant setting(const char* key)
{
    return Singleton<LxViewer::IConfigurationManager>::getInstance()->getConfigurationValue(QLatin1String(key));
}

// Keeps the image window as large as its host.
class HostResizeFilter : public QObject {
public:
    HostResizeFilter(QWidget* host, TuvImageWnd* window) : QObject(host), m_window(window) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize) {
            const QSize size = static_cast<QResizeEvent*>(event)->size();
            m_window->move(0, 0, size.width(), size.height());
        }
        return QObject::eventFilter(watched, event);
    }

private:
    TuvImageWnd* m_window;
};

} // namespace

Image2DWnd::Image2DWnd(QWidget* parent) : QWidget(parent), m_ui(new Ui::Image2DWnd), m_imageWnd(new TuvImageWnd())
{
    m_ui->setupUi(this);
    btnStartGrab = m_ui->btnStartGrab;
    btnStopGrab = m_ui->btnStopGrab;
    btnFullScreen = m_ui->btnFullScreen;
    btnQuitFullScreen = m_ui->btnQuitFullScreen;
    btnSingleSave = m_ui->btnSingleSave;
    btnMultiSave = m_ui->btnMultiSave;
    btnTriggerOff = m_ui->btnTriggerOff;
    btnTriggerOn = m_ui->btnTriggerOn;
    btnROI = m_ui->btnROI;
    btnRoiShow = m_ui->btnRoiShow;
    btnResultShowSetting = m_ui->btnResultShowSetting;
    btnStopGrab->hide();
    btnFullScreen->hide();
    btnQuitFullScreen->hide();

    m_imageWnd->create(reinterpret_cast<qint64>(m_ui->wdg2DImageWnd));
    m_imageWnd->showToolbar(false);
    m_imageWnd->showScrollbar(false);
    m_imageWnd->showStatusbar(false);
    m_imageWnd->zoomReset();
    m_ui->wdg2DImageWnd->installEventFilter(new HostResizeFilter(m_ui->wdg2DImageWnd, m_imageWnd));
    m_ui->deviceNameLabel->hide();
    m_ui->decodeResultLabel->hide();
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setRunMode(0);

    connect(btnSingleSave, &QPushButton::clicked, this, &Image2DWnd::onSingleSaveButtonClicked);
    connect(btnMultiSave, &QPushButton::clicked, this, &Image2DWnd::onMulitiSaveButtonClicked);
    connect(this, &Image2DWnd::saveImageStart, &m_saveTool, &SaveImageTool::saveAction);
    connect(&m_saveTool, &SaveImageTool::saveInfoUpdate, this, &Image2DWnd::multiSaveInfoUpdate);
    connect(&m_saveTool, &SaveImageTool::saveFinish, this, &Image2DWnd::onSaveFinish);
}

Image2DWnd::~Image2DWnd()
{
    // The image window goes first; the saving tool (a member) after it.
    delete m_imageWnd;
    delete m_ui;
}

void Image2DWnd::setIDevice(Device* device)
{
    m_device = device;
    bool imageRoi = false;
    Singleton<LxViewer::IDeviceManager>::getInstance()->getParamBool(device, QStringLiteral("EnableImageROI"),
                                                                     imageRoi);
    btnROI->setChecked(imageRoi);
}

void Image2DWnd::setDeviceTitle(const QString& text)
{
    m_ui->deviceNameLabel->setText(text);
}

void Image2DWnd::updateImage(QelImage* image)
{
    if (!image || image->Width() <= 0)
        return;
    m_lastImage = *image;
    m_imageWnd->setBackground(*image);
    m_ui->imageSizeLabel->setText(
        QStringLiteral("%1 %2*%3").arg(tr("Image Size:")).arg(image->Width()).arg(image->Height()));
    btnSingleSave->setEnabled(true);
    if (m_multiSaving) {
        if (m_frameCounter % m_saveInterval == 0)
            m_saveTool.addImage(*image);
        ++m_frameCounter;
    }
}

void Image2DWnd::retranslate()
{
    m_ui->retranslateUi(this);
    setRunMode(m_runMode);
    if (m_multiSaveInfoWidget)
        m_multiSaveInfoWidget->retranslate();
}

void Image2DWnd::setMonitorMode(int on)
{
    m_monitorMode = on;
    if (on) {
        btnTriggerOff->hide();
        btnTriggerOn->hide();
    } else {
        const bool off = btnTriggerOff->property("IsVisible").toBool();
        btnTriggerOff->setVisible(off);
        btnTriggerOn->setVisible(!off);
    }
    m_ui->deviceNameLabel->setVisible(on != 0);
    m_ui->decodeResultLabel->setVisible(on != 0);
}

void Image2DWnd::setRunMode(int mode)
{
    m_runMode = mode;
    m_ui->runModeLabel->setText(mode ? tr("Run Mode") : tr("Debug Mode"));
}

void Image2DWnd::clearResultOverlays()
{
    m_imageWnd->removeShapeList(m_overlayIds);
    m_overlayIds.clear();
    m_shownOverlays.clear();
    m_pendingOverlays.clear();
}

void Image2DWnd::showResultOverlays(QelOverlay& shape, QelOverlay& text, const QPen&)
{
    if (!isVisible()) {
        m_pendingOverlays.append(shape);
        m_pendingOverlays.append(text);
        return;
    }
    for (QelOverlay* overlay : {&shape, &text}) {
        const long id = m_imageWnd->displayOverlay(*overlay, TuvImageWnd::LayerDrawItems);
        if (id >= 0) {
            m_overlayIds.append(id);
            m_shownOverlays.append(*overlay);
        }
    }
}

void Image2DWnd::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    const QList<QelOverlay> pending = m_pendingOverlays;
    m_pendingOverlays.clear();
    for (int i = 0; i + 1 < pending.size(); i += 2) {
        QelOverlay shape = pending[i], text = pending[i + 1];
        showResultOverlays(shape, text);
    }
}

void Image2DWnd::setDecodeResultText(const QString& text)
{
    m_ui->decodeResultLabel->setText(text);
}

QString Image2DWnd::chooseSaveFile()
{
    return QFileDialog::getSaveFileName(this, tr("Save File"), QStringLiteral("image"),
                                        QStringLiteral("Bitmap (*.bmp);;Jpg (*.jpg)"));
}

QString Image2DWnd::chooseSeriesFolder()
{
    return QFileDialog::getExistingDirectory(this, tr("Select a folder"));
}

void Image2DWnd::showInfoBox(const QString& title, const QString& text)
{
    auto* box = new LxViewer::LxMessageBox(title, text, LxViewer::LxMessageBox::Information, this);
    box->setButtonText(LxViewer::LxMessageBox::ConfirmButton, tr("Confirm"));
    box->setButtonText(LxViewer::LxMessageBox::CancelButton, tr("Cancel"));
    connect(box, &LxViewer::LxMessageBox::buttonPress, box, &QDialog::accept);
    box->exec();
    box->deleteLater();
}

void Image2DWnd::onSingleSaveButtonClicked()
{
    const QelImage image = m_lastImage;
    if (image.Height() == 0)
        return;
    QString path;
    if (setting("ImagePathAuto").toBool()) {
        path = setting("ImagePath").toString();
        if (!QDir(path).exists()) {
            showInfoBox(tr("Info"), tr("Dir is not exist"));
            return;
        }
    } else {
        path = chooseSaveFile();
        if (path.isEmpty())
            return;
    }
    m_saveTool.setSavePath(path);
    m_saveTool.setSaveMode(0);
    m_saveTool.addImage(image);
    m_saveTool.start();
    emit saveImageStart();
}

void Image2DWnd::onMulitiSaveButtonClicked()
{
    if (!btnMultiSave->isChecked()) {
        stopSeries();
        return;
    }
    m_frameCounter = 0;
    QString folder;
    if (setting("ImagePathAuto").toBool()) {
        folder = setting("ImagePath").toString();
        if (!QDir(folder).exists()) {
            showInfoBox(tr("Info"), tr("Dir is not exist"));
            btnMultiSave->setChecked(false);
            return;
        }
    } else {
        const QString chosen = chooseSeriesFolder();
        if (chosen.isEmpty()) {
            btnMultiSave->setChecked(false);
            return;
        }
        // The title becomes one folder name: no separator or parent step can lead outside the chosen folder.
        QString name = m_ui->deviceNameLabel->text();
        name.replace(QRegularExpression(QStringLiteral("[/\\\\:*?\"<>|\\x00-\\x1f]")), QStringLiteral("_"));
        if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
            name = QStringLiteral("device");
        folder = chosen + QLatin1Char('/') + name;
        if (!QDir().mkpath(folder)) {
            showInfoBox(tr("Info"), tr("Create dir failed!"));
            btnMultiSave->setChecked(false);
            return;
        }
    }
    m_saveInterval = qMax(1, setting("ImageMultiInterval").toInt() + 1);
    m_multiSaveInfoWidget = new ImageMultiSaveInfoWidget(this);
    m_multiSaveInfoWidget->resize(200, 200);
    m_multiSaveInfoWidget->move(m_ui->wdg2DImageWnd->width() - 200, m_monitorMode ? 0 : 40);
    m_multiSaveInfoWidget->show();
    m_saveTool.setSavePath(folder);
    m_saveTool.setSaveMode(1);
    m_saveTool.start();
    emit saveImageStart();
    m_multiSaving = true;
    btnSingleSave->setEnabled(false);
}

void Image2DWnd::stopSeries()
{
    m_multiSaving = false;
    m_saveTool.stop();
    delete m_multiSaveInfoWidget;
    m_multiSaveInfoWidget = nullptr;
    if (m_saveTool.dealCount() == 0) {
        const bool grabbing = Singleton<LxViewer::IDeviceManager>::getInstance()->isGrabbing(m_device);
        auto* box = new LxViewer::LxMessageBox(tr("Error"),
                                               grabbing ? tr("Save image failed. (Error cause: no valid data)")
                                                        : tr("Save image failed. (Error cause: not start grab)"),
                                               LxViewer::LxMessageBox::Error, this);
        box->setButtonTypes(LxViewer::LxMessageBox::ConfirmButton);
        box->setButtonText(LxViewer::LxMessageBox::ConfirmButton, tr("I know"));
        connect(box, &LxViewer::LxMessageBox::buttonPress, box, &QDialog::accept);
        box->exec();
        box->deleteLater();
        btnMultiSave->setChecked(false);
    }
    btnSingleSave->setEnabled(m_lastImage.Height() > 0);
}

void Image2DWnd::multiSaveInfoUpdate(uint total, uchar usageRate, int dealCount, int discardCount)
{
    if (!m_multiSaveInfoWidget)
        return;
    m_multiSaveInfoWidget->setImageCount(total);
    m_multiSaveInfoWidget->setCacheUsageRate(usageRate);
    m_multiSaveInfoWidget->setProcessedCount(uint(dealCount));
    m_multiSaveInfoWidget->setDiscardCount(uint(discardCount));
}

void Image2DWnd::onSaveFinish(bool status, QString path)
{
    if (m_multiSaving)
        btnMultiSave->click();
    auto* tip = new LxViewer::LxOperationTipWidget(this);
    if (status) {
        tip->setPixmap(QPixmap(QStringLiteral(":/resources/icons/status/right.png")));
        tip->setText(tr("Picture saved."));
        tip->setLinkInfo(tr("View"), path);
    } else {
        tip->setPixmap(QPixmap(QStringLiteral(":/resources/icons/status/error.png")));
        tip->setText(tr("Picture saving failure!"));
    }
    tip->show();
    QPointer<LxViewer::LxOperationTipWidget> guard(tip);
    QTimer::singleShot(1500, this, [guard] {
        if (guard)
            emit guard->closeTip();
    });
}
