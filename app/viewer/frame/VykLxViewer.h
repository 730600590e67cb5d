#pragma once

#include "devicepage/PageStartReads.h"

#include <LxCommonGUI/LxBaseWidget.h>

#include <lxviewercore/CoreEvent.h>
#include <lxviewercore/DisplayInfo.h>
#include <lxviewercore/IDevice.h>
#include <qelplatform/ResultHandOver.h>

#include <QHash>
#include <QPointer>
#include <QSharedPointer>
#include <QVariantMap>

#include <memory>

namespace LxViewer {
class FrameHandOver;
}

class AbandonedTasks;
class CLanguageToolWidget;
class CommandTool;
class DeviceManagerWidget;
class DeviceMonitorWidget;
class DeviceTabBar;
class DeviceWidget;
class LoggerWidget;
class LxDropTabWidget;
class LxSystemMonitoring;
class QelImage;
class QPushButton;
class QStackedWidget;

// The main window: the device manager page or one device page per open reader in a tab, the header with the
// menu, the "Device Manager" button, the device tabs and the opened-device list, and the language selector in the
// title bar. It follows the core's reader signals (a page per opened reader, removed when the reader closes or is
// lost), hands every frame to its reader's page, and asks before closing the program with unsaved reader
// parameters.
class VykLxViewer : public LxViewer::LxBaseWidget {
    Q_OBJECT
public:
    VykLxViewer(const QPixmap& icon, const QString& title, QWidget* parent);
    ~VykLxViewer() override;

    DeviceManagerWidget* managerWidget() const { return deviceManagerWidget; }
    DeviceTabBar* tabBar() const { return deviceTabBar; }
    LxDropTabWidget* pageHost() const { return dropTabWidget; }
    LxSystemMonitoring* systemMonitorPage() const;

private slots:
    void onOpenedListButtonClicked();
    void onMenuButtonClicked();
    void onCommonActionClicked();
    void onSaveImageActionClicked();
    void onBatchUpdateActionClicked();
    void onCsvServerActionClicked();
    void onFtpServerActionClicked();
    void onSystemMonitorActionClicked();
    void onTabCloseButtonClicked(int index);
    void onDeviceManagerButtonClicked();
    void onTabBarPress(int index);
    void onWidgetCloseButtonClicked();
    void multiDevicesMonitor(bool centerShow = true);
    void onLanguageChangedTrigger(QVariantMap data);
    void onDeviceDoubleClicked(IDevice device);
    void onDeviceChooseChanged(IDevice device);
    void onDeviceContextMenuTrigger(IDevice device, QPoint pos);
    void onDeviceUserIDChanged(QVariantMap data);
    void onWriteErrorEventTrigger(QVariantMap data);
    void onJumpToActionClicked();
    void onAllAttributeClicked();
    void onLoggerActionClicked();
    void onPasswordActionClicked();
    void onAboutActionClicked();
    void onDeviceStatusUpdate(IDevice device, int status);
    void onDeviceImageUpdateEx(IDevice device, QSharedPointer<QelImage> image);
    void onDeviceImageUpdateExxx(IDevice device, QSharedPointer<QelImage> image, GeneralDisplayInfo generalInfo,
                                 QList<DecodeDisplayInfo> decodeInfo);

signals:
    // A worker has made a page's start reads (emitted on the worker).
    void pageStartRead();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void initUi();
    void initConnections();
    void retranslate();
    // Starts a side program of the program folder with the language number as its only argument.
    void startProcess(const QString& programFile);
    void showErrorTip(const QString& text);
    // The page in the current tab, null when it holds no device page.
    DeviceWidget* currentDeviceWidget() const;
    // The tab index at which the page is shown, -1 when it has none.
    int tabIndexOf(DeviceWidget* page) const;
    // The page and tab of a reader opened a moment ago, once its start reads have been made.
    void addDevicePage(Device* device, const QString& text, bool runOnConnect);
    // Builds the pages whose start reads have been answered, of readers still open.
    void takePageStarts();
    // The "Device disconnected." notice for a lost reader, with its tab text.
    void showDisconnected(const QString& tabText);

    CommandTool* commandTool = nullptr;
    QWidget* contentsWidget = nullptr;
    QWidget* headerWidget = nullptr;
    QPushButton* menuButton = nullptr;
    QPushButton* deviceManagerButton = nullptr;
    DeviceTabBar* deviceTabBar = nullptr;
    QPushButton* deviceListButton = nullptr;
    QStackedWidget* mainStackWidget = nullptr;
    DeviceManagerWidget* deviceManagerWidget = nullptr;
    LxDropTabWidget* dropTabWidget = nullptr;
    CLanguageToolWidget* languageTool = nullptr;
    LxViewer::CoreEvent languageChangedEvent;
    LxViewer::CoreEvent monitorShowEvent;
    LxViewer::CoreEvent deviceUserIdChangedEvent;
    LxViewer::CoreEvent writeErrorEvent;
    LxViewer::CoreEvent openFtpToolEvent;
    LoggerWidget* loggerWidget = nullptr;
    QPointer<LxSystemMonitoring> systemMonitor;
    bool m_windowFilterInstalled = false;
    // Readers opened whose page waits for its start reads on a worker: the tab text and where the worker puts what
    // it read. A reader opened again gets a new one; the earlier worker's answer then reaches nobody.
    struct PendingPage {
        QString text;
        std::shared_ptr<qelplatform::ResultHandOver<devicepage::PageStart>> answer;
    };
    QHash<Device*, PendingPage> pendingPages;
    // The workers of those reads, each joined once it has ended (the rest when the window goes).
    std::unique_ptr<AbandonedTasks> pageStartWorkers;
    // The frames of the core's process threads, handed to this window's thread.
    std::unique_ptr<LxViewer::FrameHandOver> frameHandOver;
};

// The multi-device monitor, made on first use; lives until the program ends.
extern DeviceMonitorWidget* deviceMonitorWindow;
