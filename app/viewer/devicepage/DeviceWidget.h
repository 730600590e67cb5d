#pragma once

#include <lxviewercore/CoreEvent.h>
#include <lxviewercore/DisplayInfo.h>
#include <lxviewercore/IDevice.h>
#include <qeldata/QelImage.h>

#include <QColor>
#include <QImage>
#include <QItemSelection>
#include <QList>
#include <QMap>
#include <QString>
#include <QTimer>
#include <QVariant>
#include <QWidget>

#include <atomic>
#include <chrono>
#include <functional>

class AcquisitionCfgWidget;
class AlgorithmCfgWidget;
class AutoTuneProcessWidget;
class CacheImageButton;
class Image2DWnd;
class LxCodeQualityInterface;
class LxCommunicationConfigWdg;
class LxDataProcessInterface;
class LxIOConfiguration;
class LxTriggerConfigWdg;
class ProjectManagerWidget;
class QCheckBox;
class QComboBox;
class QIODevice;
class QPushButton;
class QuickCfgWidget;
class ResultTableModel;
class SolutionColumnWidth;

namespace Ui {
class DeviceWidgetClass;
}

// One cached frame: the image (its pixels shared) and the codes read in it.
struct CachedFrame {
    QelImage image;
    QList<DecodeDisplayInfo> codes;
    QImage thumbnail; // made when a thumbnail button first shows the frame
};

// The page of one open reader: its configuration pages, the page libraries, the image view with the result table
// and the recent frames, grab control, statistics, auto focus and auto tune, parameter groups and project save.
class DeviceWidget : public QWidget {
    Q_OBJECT
public:
    DeviceWidget(Device* device, QWidget* parent);
    ~DeviceWidget() override;

    void setDeviceTitle(const QString& title);
    // A frame without display records: shown only.
    void updateImage(QelImage* image);
    // A frame with its records: shown, cached, listed and counted.
    void updateImageResult(QelImage* image, const GeneralDisplayInfo& general, const QList<DecodeDisplayInfo>& codes);
    Image2DWnd* imageView() const;
    void insertImageView(QWidget* view);
    void retranslate();
    void showFeaturePage();
    // Deletes the acquisition and project pages before the reader is closed.
    void releaseDevicePages();

    // State the main window, the tests and the screenshots read.
    int frameCount() const { return m_frameCounter.load(); }
    int resultRowCount() const;
    bool featurePageShown() const;
    ResultTableModel* resultModel() const { return m_resultModel; }
    QuickCfgWidget* quickConfigPage() const { return quickPage; }
    ProjectManagerWidget* projectManagerPage() const { return projectPage; }
    enum class PageTimer { Focus, Tune, Status, CaptureStop };
    bool isTimerActive(PageTimer timer) const;
    // Whether the page has left its reader (closed or lost): timers stopped, bus and core left.
    bool isParked() const { return m_parked; }
    // How long a parameter-group change may take before the page gives up waiting (30 s; tests shorten it).
    static std::chrono::milliseconds groupChangeTimeout;
    // How long a single run waits for a frame before it stops grabbing, by the clock its wait reads: a steady clock
    // unless a test drives its own (called on the run's worker thread).
    static constexpr std::chrono::milliseconds singleRunFrameWait{5000};
    using Clock = std::function<std::chrono::milliseconds()>;
    void setSingleRunClock(Clock clock) { m_singleRunClock = std::move(clock); }

public slots:
    void onMainTabIndexChanged(int index);
    void onSolutionTabIndexChanged(int index);
    void onGroupIndexChanged(int index);
    void onPollingButtonClicked();
    void onStartGrabButtonClicked();
    void onStopGrabButtonClicked();
    void onTriggerModeButtonClicked();
    void onResultShowSettingButtonClicked();
    void onTuneSettingButtonClicked();
    void onClearButtonClicked();
    void onAutoFocusButtonClicked();
    void onAutoFocusRunButtonClicked();
    void onAutoTuneButtonClicked();
    void onAutoTuneRunButtonClicked();
    void onRunButtonClicked();
    void onStopRunButtonClicked();
    void onSingleRunButtonClicked();
    void onFocusTimerOut();
    void onTuneTimerOut();
    void onCharacterTextChanged();
    void onScoreTextChanged();
    void onStartAcquireEventTrigger(QMap<QString, QVariant> data);
    void onStopAcquireEventTrigger(QMap<QString, QVariant> data);
    void onUserSetLoadEventTrigger(QMap<QString, QVariant> data);
    void onParamChangedEventTrigger(QMap<QString, QVariant> data);
    void onCacheImageCountChanged();
    void onCacheImageButtonClicked();
    void onTableColumnSettingButtonClicked();
    void onResultTabIndexChanged(int index);
    void onSelectionChanged(QItemSelection selected, QItemSelection deselected);
    void onDeviceGrabStatusUpdate(IDevice device, int status);
    void onSaveProjectButtonClicked();
    void onExportButtonClicked();
    void onClearViewResultButtonClicked();
    void onParameterUpdate(IDevice device, QString name, QVariant value);
    void onCaptureStopStatusUpdateTimerOut();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    // The file the result table is exported to; empty when the user cancels.
    virtual QString chooseExportFile(const QString& start);

private slots:
    void onDeviceStatusUpdate(IDevice device, int status);
    // Brings the group combos to the reader's groups (every 2 s while the page is shown).
    void refreshGroupComboBoxes();

private:
    // Construction and pages (structure and lifecycle).
    void createQuickPage();
    void createAcquisitionPage();
    void createAlgorithmPage();
    void createTriggerPage();
    void createDataProcessPage();
    void createCommunicationPage();
    void createCodeQualityPage();
    void copyComboBox(const QComboBox* source, QComboBox* target);
    void park();
    // Frames and results.
    void insertResultRows(const GeneralDisplayInfo& general, const QList<DecodeDisplayInfo>& codes);
    void showCodeOverlays(const DecodeDisplayInfo& code, const QColor& color, int position);
    void refreshCacheThumbnails();
    void rebuildCacheButtons(int count);
    void initResultTable();
    void clearResultTable();
    void setHeaderLabels();
    void updateStatistics();
    // Grab control.
    int startRun();
    void setGrabbingControls();
    void setIdleControls();
    // Groups and trigger mode.
    void updateTriggerModeButtons();
    int waitForGroupChange();
    void refreshConfigPages();
    void setFocusStatus(const QString& value);
    // Auto focus and auto tune: the common start, the wait of their stops, the tune's buttons.
    void beginProcedure(const QString& startCommand);
    bool waitWhileRunning(const QString& statusName, int preset, bool (*running)(int));
    void showTuning(bool tuning);
    bool isBarcodeScenario() const;
    void showFailureBox(const QString& cancelCommand);
    // Result export.
    void writeResultCsv(QIODevice& out);
    void showTip(const QString& pixmap, const QString& text, const QString& linkText = QString(),
                 const QString& path = QString());

    QuickCfgWidget* quickPage = nullptr;
    AcquisitionCfgWidget* acquisitionPage = nullptr;
    LxTriggerConfigWdg* triggerPage = nullptr;
    AlgorithmCfgWidget* algorithmPage = nullptr;
    LxDataProcessInterface* dataProcessPage = nullptr;
    LxCommunicationConfigWdg* communicationPage = nullptr;
    LxCodeQualityInterface* codeQualityPage = nullptr;
    LxIOConfiguration* ioPage = nullptr;
    ProjectManagerWidget* projectPage = nullptr;
    Device* const device;
    QTimer focusTimer;
    QTimer tuneTimer;
    QTimer statusTimer;
    QTimer captureStopTimer;
    ResultTableModel* m_resultModel = nullptr;
    SolutionColumnWidth* m_columnWidth = nullptr; // child of the left column
    QPushButton* m_exportButton = nullptr;
    QPushButton* m_clearButton = nullptr;
    QPushButton* m_columnButton = nullptr;
    QWidget* saveProjectCorner = nullptr;
    QPushButton* saveProjectButton = nullptr;
    QWidget* m_resultCorner = nullptr;
    QList<QCheckBox*> m_columnBoxes;
    bool autoStartedGrab = false;
    LxViewer::CoreEvent startAcquireEvent;
    LxViewer::CoreEvent stopAcquireEvent;
    LxViewer::CoreEvent userSetLoadEvent;
    LxViewer::CoreEvent paramChangedEvent;
    QList<CacheImageButton*> m_thumbnailButtons;
    QList<CachedFrame> m_frameCache;
    QColor m_resultTextColor = QColor(0, 255, 0, 255);
    int m_resultTextPosition = 3;
    std::atomic<int> m_frameCounter{0};
    Clock m_singleRunClock;
    GeneralDisplayInfo m_lastGeneral{};
    int m_displayResultCount = 1000;
    QList<QComboBox*> groupComboBoxes;
    AutoTuneProcessWidget* m_progressDialog = nullptr;
    Ui::DeviceWidgetClass* ui;
    bool m_parked = false;
    bool m_stopping = false; // a stop loop of auto focus or auto tune is running
};
