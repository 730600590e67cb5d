/*
 * Shows one reader's frames and decoded codes and lets the user start and stop it. Each incoming
 * frame is copied into a picture of the page's own and given to the frame view, which paints it
 * when the event loop gets to it; decoded codes also become rows, newest on top. The buttons only
 * send the start or stop to a pool thread. Which button is visible follows the device manager's
 * grab status, not the click.
 */
#include "devicepage/DeviceWidget.h"

#include "frame/ProgramGlobals.h"

#include <lxviewercore/IDeviceManager.h>
#include <qeldata/QelImage.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QThreadPool>
#include <QVBoxLayout>

#include <climits>

// The last frame, scaled to fit, with the outline and text of each code.
class DeviceWidget::FrameView : public QWidget {
public:
    explicit FrameView(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("frameView"));
        setMinimumSize(320, 240);
    }

    // Hides QWidget::show: it replaces the frame and does not make the widget visible. Frames that
    // arrive before the next paint replace each other, and only the last is drawn.
    void show(QImage picture, const QList<DecodeDisplayInfo>& codes)
    {
        m_picture = std::move(picture);
        m_codes = codes;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(60, 60, 60));
        // No frame yet, or one pictureOf could not convert: only the grey background is left.
        if (m_picture.isNull())
            return;
        // A 1280 x 1024 frame in a 640 x 480 view is fitted to 600 x 480 at (20, 0). The scale is
        // then 0.46875, and a corner at (640, 512) is drawn at (320, 240).
        const QSize fitted = m_picture.size().scaled(size(), Qt::KeepAspectRatio);
        const QRect target(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
        painter.drawImage(target, m_picture);
        const qreal scale = qreal(fitted.width()) / m_picture.width();
        painter.setRenderHint(QPainter::Antialiasing);
        for (const DecodeDisplayInfo& code : m_codes) {
            QPolygonF outline;
            for (const DISPLAY_POINT& corner : code.corners)
                outline << target.topLeft() + QPointF(corner.x, corner.y) * scale;
            painter.setPen(QPen(QColor(0, 255, 0), 2));
            painter.drawPolygon(outline);
            // The text sits 4 pixels above the third corner; value() gives the point (0, 0) if the
            // outline has fewer corners.
            painter.drawText(outline.value(2) + QPointF(0, -4), decodeDisplayText(code));
        }
    }

private:
    QImage m_picture;
    QList<DecodeDisplayInfo> m_codes;
};

namespace {

// A copy of the frame's pixels as a picture: grey for one channel, colour for three (blue first).
QImage pictureOf(const QelImage* image)
{
    // Only 8-bit frames with a real size are converted; others give a null picture, which the view
    // paints as empty.
    if (!image || image->Width() <= 0 || image->Height() <= 0 || image->BitDepth() != QelImage_8U)
        return QImage();
    const QImage::Format format = image->Channels() == 1 ? QImage::Format_Grayscale8 : QImage::Format_RGB888;
    if (image->Channels() != 1 && image->Channels() != 3)
        return QImage();
    // This image only borrows the frame's memory, with the frame's own row step. Both branches
    // below return a deep copy, so the picture stays valid after the frame is released; rgbSwapped
    // also turns blue first into red first.
    const QImage view(image->ImageData(), image->Width(), image->Height(), image->Step(), format);
    return image->Channels() == 3 ? view.rgbSwapped() : view.copy();
}

} // namespace

DeviceWidget::DeviceWidget(Device* device, QWidget* parent)
    : QWidget(parent)
    , m_device(device)
    , m_title(new QLabel(this))
    , m_runButton(new QPushButton(this))
    , m_stopButton(new QPushButton(this))
    , m_view(new FrameView(this))
    , m_rows(new QListWidget(this))
{
    m_runButton->setObjectName(QStringLiteral("runButton"));
    m_stopButton->setObjectName(QStringLiteral("stopButton"));
    m_rows->setObjectName(QStringLiteral("resultRows"));
    m_rows->setMaximumWidth(360);
    auto* top = new QHBoxLayout;
    top->addWidget(m_title, 1);
    top->addWidget(m_runButton);
    top->addWidget(m_stopButton);
    auto* middle = new QHBoxLayout;
    middle->addWidget(m_view, 1);
    middle->addWidget(m_rows);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(middle, 1);
    m_stopButton->hide();
    retranslate();
    connect(m_runButton, &QPushButton::clicked, this, &DeviceWidget::onRunButtonClicked);
    connect(m_stopButton, &QPushButton::clicked, this, &DeviceWidget::onStopButtonClicked);
    // The signal comes for every reader, hence the check. Status 0 shows Run, any other status
    // shows Stop.
    connect(deviceManager, &LxViewer::IDeviceManager::deviceGrabStatusUpdate, this, [this](IDevice which, int status) {
        if (which != m_device)
            return;
        m_runButton->setVisible(status == 0);
        m_stopButton->setVisible(status != 0);
    });
}

void DeviceWidget::setDeviceTitle(const QString& text)
{
    m_title->setText(text);
}

void DeviceWidget::updateImage(QelImage* image)
{
    ++m_frames;
    // The empty list removes the outlines of the frame before.
    m_view->show(pictureOf(image), {});
}

void DeviceWidget::updateImageResult(QelImage* image, GeneralDisplayInfo, QList<DecodeDisplayInfo> decodeInfo)
{
    ++m_frames;
    m_view->show(pictureOf(image), decodeInfo);
    for (const DecodeDisplayInfo& code : decodeInfo) {
        const QString type = CodeTypeNameMap.value(static_cast<int>(code.codeType));
        m_rows->insertItem(0, type + QStringLiteral(": ") + decodeDisplayText(code));
    }
    // Trims the oldest rows at the bottom: with a limit of 3 and 3 rows present, a frame with 2
    // codes makes 5, and the last 2 go. takeItem hands over ownership, so the item is deleted
    // here.
    while (m_rows->count() > m_rowLimit)
        delete m_rows->takeItem(m_rows->count() - 1);
}

int DeviceWidget::resultRowCount() const
{
    return m_rows->count();
}

void DeviceWidget::retranslate()
{
    m_runButton->setText(tr("Run"));
    m_stopButton->setText(tr("Stop"));
}

void DeviceWidget::showFeaturePage()
{
    // Only counts the calls, for featurePageShown.
    ++m_featurePageShown;
}

void DeviceWidget::onRunButtonClicked()
{
    int count = 0, min = 0, max = 0, inc = 0;
    // The limit is read anew at each start. A count of 0 or less becomes 1, and a failed read,
    // meaning a result other than 0, gives 1000.
    m_rowLimit = deviceManager->getParamInt(m_device, QStringLiteral("DisplayResultCount"), count, min, max, inc) == 0
                     ? qMax(count, 1)
                     : 1000;
    // The task captures the device pointer and not the page, so the page may go before the task
    // runs. The pool keeps a slow start from blocking the window.
    Device* device = m_device;
    QThreadPool::globalInstance()->start([device] { deviceManager->startGrab(device, QelCam_GrabStrategy_OneByOne); });
}

void DeviceWidget::onStopButtonClicked()
{
    Device* device = m_device;
    QThreadPool::globalInstance()->start([device] { deviceManager->stopGrab(device); });
}
