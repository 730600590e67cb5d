#pragma once

#include <lxviewercore/DisplayInfo.h>
#include <lxviewercore/IDevice.h>

#include <QObject>
#include <QSharedPointer>
#include <QStringList>
#include <QTimer>

class QelImage;
class VykLxViewer;

// Drives the main window as a user would: connect, run, look, close.
class SnapshotDriver : public QObject {
    Q_OBJECT
public:
    struct Options {
        QString serial; // empty: the first reader found
        QString output;
        int frames = 10;
        int timeoutSeconds = 90;
        bool smoke = false;
    };

    SnapshotDriver(VykLxViewer* window, const Options& options);

    // Problems seen; empty when everything went as expected.
    QStringList failures() const { return m_failures; }

private:
    enum class Stage { Discovering, Opening, Running, Stopping, Rerunning, Closing };

    void onDeviceList(const QList<IDevice>& devices);
    void onStatus(IDevice device, int status);
    void onFrame(IDevice device, QSharedPointer<QelImage> image, GeneralDisplayInfo general,
                 QList<DecodeDisplayInfo> codes);
    void run();
    void saveCommunicationTab();
    void afterFirstRun();
    void setResultCount();
    // The page's outlines over the image are exactly the given codes' corners.
    void checkOutlines(const QList<DecodeDisplayInfo>& codes);
    void finish();
    void fail(const QString& problem);

    VykLxViewer* m_window;
    Options m_options;
    Stage m_stage = Stage::Discovering;
    Device* m_device = nullptr;
    int m_framesWithCodes = 0;
    int m_maxCodesPerFrame = 0;
    QTimer m_deadline;
    QStringList m_failures;
};
