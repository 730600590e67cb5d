#pragma once

#include <lxviewercore/DisplayInfo.h>
#include <lxviewercore/IDevice.h>

#include <QObject>
#include <QSharedPointer>
#include <QStringList>
#include <QElapsedTimer>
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
        // Pictures of the main window while the reader runs, at each size in each language, written into this
        // folder as VykLxViewer_<width>x<height>_<language>.png (none when empty).
        QString picturesFolder;
    };

    SnapshotDriver(VykLxViewer* window, const Options& options);

    // Problems seen; empty when everything went as expected.
    QStringList failures() const { return m_failures; }

private:
    enum class Stage { Discovering, Opening, Running, Picturing, Stopping, Rerunning, Closing };

    void onDeviceList(const QList<IDevice>& devices);
    void onStatus(IDevice device, int status);
    void onFrame(IDevice device, QSharedPointer<QelImage> image, GeneralDisplayInfo general,
                 QList<DecodeDisplayInfo> codes);
    // Once the window has made the opened reader's page (it comes when the page's start reads are answered).
    void afterPageCame();
    void run();
    void saveCommunicationTab();
    void afterFirstRun();
    // The pictures of Options::picturesFolder, one at a time, then the rest of the first run's end.
    void takePicture(int index);
    void savePicture(int index);
    void afterPictures();
    // The newest rows show what the reader sent, and the status bar the running figures.
    void checkRecordsAndStatus();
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
    QTimer m_pageWait;
    QElapsedTimer m_pageWaited;
    QStringList m_failures;
    int m_startLanguage = 0;
    int m_pictureDue = -1; // the picture that the next frame with codes gives
};
