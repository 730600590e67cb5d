// The device page's frames: what it does with each frame the core delivers (image, overlays, result rows, cache
// and statistics), the recent-frame thumbnails, the result display settings, and the statistics.
#include "devicepage/DeviceWidget.h"

#include "config/QuickCfgWidget.h"
#include "ui_QuickCfgWidget.h"
#include "devicepage/CacheImageButton.h"
#include "devicepage/CodeOverlays.h"
#include "devicepage/DisplayRecordTexts.h"
#include "devicepage/ResultTableModel.h"
#include "frame/ShowSettingWidget.h"
#include "imageview/Image2DWnd.h"
#include "ui_DeviceWidget.h"

#include <LxCommonGUI/LxFlowLayout.h>
#include <LxCommonGUI/LxProgressRing.h>
#include <lxviewercore/IDeviceManager.h>
#include <lxviewercore/Singleton.h>
#include <qeldata/QelOverlay.h>

#include <QFont>
#include <QLabel>

namespace {

// The family the result texts are drawn in: the application's default font family.
const QByteArray& overlayFontFamily()
{
    // The conversion runs once, on the first call. A later change of the application font does not
    // alter the family the overlays are drawn in.
    static const QByteArray family = QFont().defaultFamily().toUtf8();
    return family;
}

} // namespace

// Image and cache come first, then the statistics, then overlays and rows. A null image or one of
// width 0 skips the picture, cache and overlay steps, yet it still updates the statistics and can
// still add rows. A resultFlag of 0 ends the work after the statistics, so such a frame gives
// neither overlays nor rows.
void DeviceWidget::updateImageResult(QelImage* image, const GeneralDisplayInfo& general,
                                     const QList<DecodeDisplayInfo>& codes)
{
    // Frames without an image count too: the worker of onSingleRunButtonClicked() watches this
    // number to learn that a frame has arrived.
    ++m_frameCounter;
    const bool hasImage = image && image->Width() > 0;
    if (hasImage) {
        ui->imageWnd->updateImage(image);
        // The newest frame sits at index 0, so thumbnail button i shows the i-th newest. The null
        // QImage marks a thumbnail that refreshCacheThumbnails() has still to make.
        m_frameCache.prepend(CachedFrame{*image, codes, QImage()});
        // With the spin box at 5, the sixth frame pushes the oldest one off the end.
        while (m_frameCache.size() > ui->cacheSpinBox->value())
            m_frameCache.removeLast();
        refreshCacheThumbnails();
        // The old overlays belong to the picture just replaced. A frame without an image leaves
        // both the picture and its overlays in place.
        ui->imageWnd->clearResultOverlays();
    }
    // Must be stored before the call below, which reads its counts from m_lastGeneral.
    m_lastGeneral = general;
    updateStatistics();
    if (general.resultFlag == 0)
        return;
    if (hasImage)
        for (const DecodeDisplayInfo& code : codes)
            showCodeOverlays(code, m_resultTextColor, m_resultTextPosition);
    // One row per code, the last code on top; an "UNKNOWN" row for a frame without code.
    insertResultRows(general, codes);
    // The Select flag adds to what is selected, so the old selection has to go first. Selecting
    // row 0 then runs onSelectionChanged(), which shows the details of the newest row.
    QItemSelectionModel* selection = ui->recordTableView->selectionModel();
    selection->clearSelection();
    selection->select(m_resultModel->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

// Shared by live frames, drawn with the colour and position from the settings dialog, and by
// cached frames, drawn in green at position 3.
void DeviceWidget::showCodeOverlays(const DecodeDisplayInfo& code, const QColor& color, int position)
{
    QelOverlay shape, text;
    buildCodeOverlays(code, color, position, overlayFontFamily(), shape, text);
    ui->imageWnd->showResultOverlays(shape, text, QPen(color));
}

// Pairs cache entry i with button i and stops at the shorter of the two lists; buttons beyond the
// cached frames are left as they are.
void DeviceWidget::refreshCacheThumbnails()
{
    for (int i = 0; i < m_frameCache.size(); ++i) {
        if (i >= m_thumbnailButtons.size())
            break;
        CachedFrame& entry = m_frameCache[i];
        // The thumbnail stays in the cache entry and moves along with it, so a new frame costs one
        // thumbnailOf() call and not one for each button.
        if (entry.thumbnail.isNull())
            entry.thumbnail = CacheImageButton::thumbnailOf(entry.image);
        m_thumbnailButtons[i]->setImage(entry.thumbnail);
        m_thumbnailButtons[i]->setIconSize(QSize(CacheImageButton::iconWidth, CacheImageButton::iconHeight));
    }
}

// Replaces the whole button row and leaves m_frameCache alone; the caller decides whether the
// cached frames survive.
void DeviceWidget::rebuildCacheButtons(int count)
{
    const QList<CacheImageButton*> old = m_thumbnailButtons;
    m_thumbnailButtons.clear();
    QLayout* layout = ui->cacheImageWidget->layout();
    for (int i = 0; i < count; ++i) {
        auto* button = new CacheImageButton(i, this);
        layout->addWidget(button);
        m_thumbnailButtons.append(button);
        connect(button, &QPushButton::clicked, this, &DeviceWidget::onCacheImageButtonClicked);
    }
    // The old buttons are deleted at once, not through the event loop, so this must not run from a
    // click of one of them.
    for (CacheImageButton* button : old) {
        layout->removeWidget(button);
        delete button;
    }
}

// A new count drops the cached frames, whereas onResultTabIndexChanged() rebuilds the buttons and
// keeps them.
void DeviceWidget::onCacheImageCountChanged()
{
    m_frameCache.clear();
    rebuildCacheButtons(ui->cacheSpinBox->value());
}

void DeviceWidget::onCacheImageButtonClicked()
{
    // Without a sender the slot is -1. The size test turns away a button that has no frame yet,
    // such as slot 4 when three frames are cached.
    const int slot = sender() ? sender()->property("Index").toInt() : -1;
    if (slot < 0 || slot >= m_frameCache.size())
        return;
    ui->imageWnd->clearResultOverlays();
    CachedFrame entry = m_frameCache[slot];
    ui->imageWnd->updateImage(&entry.image);
    for (const DecodeDisplayInfo& code : entry.codes)
        showCodeOverlays(code, QColor(0, 255, 0), 3);
}

void DeviceWidget::onResultShowSettingButtonClicked()
{
    auto* dialog = new ShowSettingWidget(nullptr);
    dialog->setAdjustDialogSizeEnable(false);
    dialog->setButtonTypes(LxViewer::LxBaseWidget::CloseButton);
    dialog->resize(350, 180);
    dialog->setParams(m_resultTextPosition, m_resultTextColor);
    // Connected after setParams(), so filling the dialog does not come back as a change. The new
    // values apply while the dialog is still open, but to the frames that follow: overlays already
    // drawn are not redone.
    connect(dialog, &ShowSettingWidget::paramsChange, this, [this](int position, QColor color) {
        m_resultTextPosition = position;
        m_resultTextColor = color;
    });
    dialog->exec();
    // The dialog has no parent, so nothing else would free it.
    delete dialog;
}

// Works from m_lastGeneral alone, which lets onDeviceGrabStatusUpdate() call it without a new
// frame to swap the label texts when the input trigger mode changes.
void DeviceWidget::updateStatistics()
{
    if (!quickPage)
        return;
    const GeneralDisplayInfo& g = m_lastGeneral;
    Ui::QuickCfgWidgetClass* quick = quickPage->ui;
    quick->decodeCountLabel->setText(tr("Decode Count") + QLatin1Char(' ') + QString::number(g.decodeCount));
    quick->totalCountLabel->setText(QString::number(g.okCount));
    quick->failedCountLabel->setText(QString::number(g.ngCount));
    const double rate = decodeRate(g.okCount, g.ngCount);
    const bool hold = quickPage->inputTriggerMode == QLatin1String("Hold");
    const StatisticsLabels labels{tr("Decode rate"), tr("Decode number"),
                                  hold ? tr("Trigger OK number") : tr("Decoded number"),
                                  hold ? tr("Trigger NG number") : tr("Undecode number")};
    ui->imageWnd->setDecodeResultText(statisticsLine(labels, rate, g.decodeCount, g.okCount, g.ngCount));
    quick->progressRingWidget->setValue(rate);
}

void DeviceWidget::onClearButtonClicked()
{
    // Without the quick page nothing is reset, neither the view nor the reader's own counters.
    if (!quickPage)
        return;
    Ui::QuickCfgWidgetClass* quick = quickPage->ui;
    quick->progressRingWidget->setValue(0);
    quick->decodeCountLabel->setText(tr("Decode Count") + QStringLiteral(" 0"));
    quick->totalCountLabel->setText(QStringLiteral("0"));
    quick->failedCountLabel->setText(QStringLiteral("0"));
    const StatisticsLabels labels{tr("Decode rate"), tr("Decode number"), tr("Decoded number"), tr("Undecode number")};
    ui->imageWnd->setDecodeResultText(statisticsLine(labels, 0, 0, 0, 0));
    ui->imageWnd->clearResultOverlays();
    LxViewer::Singleton<LxViewer::IDeviceManager>::getInstance()->executeCMD(device, QStringLiteral("ResetStatistics"));
}
