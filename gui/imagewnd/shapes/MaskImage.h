#pragma once

#include <QImage>

#include <memory>

class QelImage;
class QGraphicsPixmapItem;
class QGraphicsScene;

// A binary image shown as one colour over the background: set pixels (lowest bit 1) in the colour, the others
// transparent. Mask pixel (x, y) covers image pixel (x, y). Not an interactive shape: no handles, no hit tests.
class MaskImage {
public:
    explicit MaskImage(QGraphicsScene* scene);
    ~MaskImage();
    MaskImage(const MaskImage&) = delete;
    MaskImage& operator=(const MaskImage&) = delete;

    qint64 id() const { return m_id; }
    // Keeps the image (sharing its pixels). False, keeping nothing, for an image that is not 8-bit with one
    // channel or that no 32-bit picture can hold.
    bool setImage(const QelImage& image);
    // Colours the mask picture from the kept image; without an image nothing changes.
    void setColor(uchar r, uchar g, uchar b, uchar a);
    void updatePixmap();
    void setZValue(int z);
    void setVisible(bool visible);
    bool isVisible() const { return m_visible; }
    QImage maskPicture() const { return m_picture; }
    QGraphicsPixmapItem* pixmapItem() const { return m_item; }

private:
    qint64 m_id;
    QGraphicsScene* m_scene;
    QGraphicsPixmapItem* m_item;
    std::unique_ptr<QelImage> m_image;
    QImage m_picture;
    bool m_visible = true;
};

// Whether a width x height mask fits a 32-bit picture (Qt holds pictures of at most 2^31 bytes).
bool maskCanvasFits(long long width, long long height);
