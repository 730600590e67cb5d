#pragma once

#include <QLabel>
#include <QPointF>
#include <QSize>

// What the frame hands the status bar for each mouse position over a shown image.
struct PixelInfo {
    QSize imageSize;  // of the background source image
    QPointF position; // image coordinates
    double red = 0;
    double blue = 0;
    double green = 0;
    float zoom = 0; // the scene's zoom ratio
};

// "Information: 640X480 POS(12.3, 45.7) RGB(200, 100, 50) ZOOM:1.250": colours truncated toward zero, the
// position with one decimal, the zoom with three.
QString statusText(const PixelInfo& info);

// The one-line panel along the bottom: image size, cursor position, pixel colour and zoom.
class Statusbar : public QLabel {
    Q_OBJECT
public:
    explicit Statusbar(QWidget* parent = nullptr);

    // Builds the inner label ("Info:" in Arial); the frame calls it right after construction.
    void createLabel();
    void showPixelInfo(const PixelInfo& info);
    void deleteLabel();

    QLabel* label() const { return m_label; }

private:
    QLabel* m_label = nullptr;
};
