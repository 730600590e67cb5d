#pragma once

#include <QImage>
#include <QPushButton>

class QelImage;

// A thumbnail of one cached frame on the "Image Cache" tab; the program's default picture until a frame comes.
class CacheImageButton : public QPushButton {
    Q_OBJECT
public:
    CacheImageButton(int index, QWidget* parent);

    void setImage(const QImage& image);
    void resetImage();
    const QImage& image() const { return m_image; }

    // A picture of the frame at the thumbnail's size, made from the frame's own rows (any row stride, one or three
    // channels); the frame may leave the cache afterwards.
    static QImage thumbnailOf(const QelImage& image);
    static constexpr int iconWidth = 155;
    static constexpr int iconHeight = 120;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_image;
};
