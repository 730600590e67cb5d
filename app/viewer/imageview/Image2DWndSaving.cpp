// Saving the view's frames: one image, or a series of every n-th frame with its progress shown over the view.
#include "imageview/Image2DWnd.h"

#include "devicepage/DeviceWidgetSupport.h"
#include "devicepage/ImageMultiSaveInfoWidget.h"
#include "imageview/SeriesFolder.h"
#include "ui_Image2DWnd.h"

#include <LxCommonGUI/LxMessageBox.h>
#include <LxCommonGUI/LxOperationTipWidget.h>
#include <lxviewercore/IConfigurationManager.h>
#include <lxviewercore/Singleton.h>
#include <qelgui/SaveFileDialog.h>
#include <qelimagewnd/TuvImageWnd.h>

#include <QDir>
#include <QFileDialog>
#include <QPointer>
#include <QTimer>

using devicepage::manager;
using LxViewer::Singleton;

namespace {

// How long a stopped series waits for the saving worker to report an image it was writing at the stop.
constexpr int saveStopGraceMs = 200;

// Returns the raw QVariant, so each caller picks the conversion. A value that does not convert
// reads as 0, false or an empty string through toInt(), toBool() and toString().
QVariant setting(const char* key)
{
    return Singleton<LxViewer::IConfigurationManager>::getInstance()->getConfigurationValue(QLatin1String(key));
}

} // namespace

// Image saving --------------------------------------------------------------------------------------------------

QString Image2DWnd::chooseSaveFile()
{
    // The dialog proposes the image format of the save settings (1 JPG, any other value Bitmap), as the saving
    // without a dialog uses it.
    const QStringList filters = tr("Bitmap (*.bmp);;Jpg (*.jpg)").split(QStringLiteral(";;"));
    // The index follows the order of the filter text: 0 is Bitmap, 1 is Jpg. value() gives an
    // empty string, not a failed index, if a translation has lost the ";;" separator.
    const QString proposed = filters.value(setting("ImageFormat").toInt() == 1 ? 1 : 0);
    return qelgui::getSaveFileName(this, tr("Save File"), QStringLiteral("image"), filters.join(QStringLiteral(";;")),
                                   QFileDialog::DontUseNativeDialog, proposed);
}

// An empty result stands for a cancelled dialog; startSeries() then unchecks the button and starts
// nothing.
QString Image2DWnd::chooseSeriesFolder()
{
    QFileDialog dialog(nullptr, tr("Select a folder"));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
}

// Blocks in exec() until a button is pressed. Both buttons end in accept() and the result is
// dropped, so callers cannot tell Confirm from Cancel.
void Image2DWnd::showInfoBox(const QString& title, const QString& text)
{
    auto* box = new LxViewer::LxMessageBox(title, text, LxViewer::LxMessageBox::Information, this);
    box->setButtonText(LxViewer::LxMessageBox::ConfirmButton, tr("Confirm"));
    box->setButtonText(LxViewer::LxMessageBox::CancelButton, tr("Cancel"));
    connect(box, &LxViewer::LxMessageBox::buttonPress, box, &QDialog::accept);
    box->exec();
    // The view is the box's parent, so without this each shown box would stay in memory until the
    // view goes.
    box->deleteLater();
}

void Image2DWnd::onSingleSaveButtonClicked()
{
    QelImage image;
    m_imageWnd->getBackground(&image);
    // Checked before any path is asked for, so a view without an image opens no dialog.
    if (image.Height() <= 0)
        return;
    QString path;
    if (setting("ImagePathAuto").toBool()) {
        path = setting("ImagePath").toString();
        if (path.isEmpty() || !QDir(path).exists()) {
            showInfoBox(tr("Info"), tr("Dir is not exist"));
            return;
        }
    } else {
        path = chooseSaveFile();
        if (path.isEmpty())
            return;
    }
    // The path is an existing folder when it comes from the settings, but a file name when it
    // comes from the dialog.
    m_saveTool.setSavePath(path);
    m_saveTool.setSaveMode(0);
    // The image is handed over before start(), so the run has it from the beginning. Mode 0 goes
    // with this one image; startSeries() uses mode 1.
    m_saveTool.addImage(image);
    m_saveTool.start();
    emit saveImageStart();
}

// The button has already toggled when its click arrives, so isChecked() is the wanted state:
// checked starts a series, unchecked ends one. The frame count restarts in both cases.
void Image2DWnd::onMulitiSaveButtonClicked()
{
    m_frameCounter = 0;
    if (btnMultiSave->isChecked())
        startSeries();
    else
        stopSeries();
}

// The folder is settled first. Every early return comes before the save tool, the panel or
// m_multiSaving is touched, so a refused start only has to uncheck the button.
void Image2DWnd::startSeries()
{
    QString folder;
    if (setting("ImagePathAuto").toBool()) {
        folder = setting("ImagePath").toString();
        if (folder.isEmpty() || !QDir(folder).exists()) {
            showInfoBox(tr("Info"), tr("Dir is not exist"));
            // setChecked() does not emit clicked(), so the button is reset without a click being
            // reported.
            btnMultiSave->setChecked(false);
            return;
        }
    } else {
        const QString chosen = chooseSeriesFolder();
        if (chosen.isEmpty()) {
            btnMultiSave->setChecked(false);
            return;
        }
        // The title (which the reader's own name is part of) becomes one folder directly under the chosen one.
        folder = seriesFolderPath(chosen, m_ui->deviceNameLabel->text());
        // An existing folder is used again. mkdir() gets only the last path component and creates
        // that single level below the chosen folder.
        if (folder.isEmpty() || (!QDir(folder).exists() && !QDir(chosen).mkdir(QFileInfo(folder).fileName()))) {
            showInfoBox(tr("Info"), tr("Create dir failed!"));
            btnMultiSave->setChecked(false);
            return;
        }
    }
    // At least every frame, and no overflow for a huge setting.
    m_saveInterval = int(qBound<qint64>(1, setting("ImageMultiInterval").toLongLong() + 1, 1000000));
    // A check still pending from the previous stop could otherwise fire during this series, find
    // no image dealt with yet, and show the error box.
    if (m_saveErrorTimer)
        m_saveErrorTimer->stop();
    m_multiSaveInfoWidget = new ImageMultiSaveInfoWidget(this);
    m_multiSaveInfoWidget->resize(200, 200);
    // The panel is 200 pixels wide, so this puts it at the right edge of the image: at a width of
    // 800 it starts at x = 600.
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
    // Remembered before the flag is cleared, because the error check below is meant only for a
    // stop that ends a running series.
    const bool wasSaving = m_multiSaving;
    // Cleared before stop(), so a finish report handled from here on no longer clicks the button
    // in onSaveFinish().
    m_multiSaving = false;
    m_saveTool.stop();
    delete m_multiSaveInfoWidget;
    // multiSaveInfoUpdate() tests this pointer, so progress that arrives after the stop is
    // dropped.
    m_multiSaveInfoWidget = nullptr;
    btnSingleSave->setEnabled(m_lastImage.Height() > 0);
    if (!wasSaving || m_saveTool.dealCount() != 0)
        return;
    // The worker may be writing an image it took before the stop: it then reports the run as finished. The "no
    // image saved" box waits for that report a moment, so it never contradicts a file being written.
    if (!m_saveErrorTimer) {
        // Created at the first need and reused by later stops; start() on a running timer begins
        // the wait anew.
        m_saveErrorTimer = new QTimer(this);
        m_saveErrorTimer->setSingleShot(true);
        m_saveErrorTimer->setInterval(saveStopGraceMs);
        connect(m_saveErrorTimer, &QTimer::timeout, this, [this] {
            // The count is read again after the wait, since the worker may have completed an image
            // in the meantime.
            if (m_saveTool.dealCount() == 0)
                showSaveErrorBox();
        });
    }
    m_saveErrorTimer->start();
}

void Image2DWnd::showSaveErrorBox()
{
    // Asked when the box is built, so the cause describes the reader's state at that time:
    // grabbing without valid data, or not grabbing.
    const bool grabbing = manager()->isGrabbing(m_device);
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
    // The worker has reported, so a wait begun by an earlier stop ends without the error box.
    if (m_saveErrorTimer)
        m_saveErrorTimer->stop();
    // During a series the button is checked, so click() unchecks it and emits clicked(), taking
    // the same way out as a press by the user.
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
    // The tip may be deleted before the 1.5 seconds are over; the QPointer is then null and
    // nothing is emitted. With the view as context, the call is dropped if the view goes first.
    QPointer<LxViewer::LxOperationTipWidget> guard(tip);
    QTimer::singleShot(1500, this, [guard] {
        if (guard)
            emit guard->closeTip();
    });
}
