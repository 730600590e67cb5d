#pragma once

#include <lxviewercore/DisplayInfo.h>
#include <lxviewercore/IDevice.h>

#include <QImage>
#include <QList>
#include <QWidget>

class QelImage;
class QLabel;
class QListWidget;
class QPushButton;

// Stand-in of the device page: the reader's title, run and stop, its frames with the codes' outlines and texts,
// and one row per code read (at most the reader's DisplayResultCount, read when running starts).
class DeviceWidget : public QWidget {
    Q_OBJECT
public:
    DeviceWidget(Device* device, QWidget* parent);

    void setDeviceTitle(const QString& text);
    void updateImage(QelImage* image);
    void updateImageResult(QelImage* image, GeneralDisplayInfo generalInfo, QList<DecodeDisplayInfo> decodeInfo);
    void retranslate();
    void showFeaturePage();
    void onRunButtonClicked();
    void onStopButtonClicked();

    Device* device() const { return m_device; }
    int frameCount() const { return m_frames; }
    int featurePageShown() const { return m_featurePageShown; }
    int resultRowCount() const;

private:
    class FrameView;

    Device* m_device;
    QLabel* m_title;
    QPushButton* m_runButton;
    QPushButton* m_stopButton;
    FrameView* m_view;
    QListWidget* m_rows;
    int m_frames = 0;
    int m_rowLimit = 1000;
    int m_featurePageShown = 0;
};
