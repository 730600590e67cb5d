/*
 * Turns a one-channel 8-bit mask into a coloured, partly transparent pixmap in the scene. The
 * steps build on each other: setImage keeps the mask, setColor makes the picture from it, and
 * updatePixmap puts that picture on screen, so a new mask or colour stays unseen until the later
 * steps have run.
 */
#include "shapes/MaskImage.h"

#include "scene/ItemIds.h"
#include "shapes/ODShape.h"

#include <qeldata/QelImage.h>

#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QPixmap>

#include <climits>

bool maskCanvasFits(long long width, long long height)
{
    // The sides are checked before the product, which then stays below 2^58 and cannot overflow.
    return width > 0 && height > 0 && width <= INT_MAX / 4 && height <= INT_MAX / 4 && width * height <= INT_MAX / 4;
}

MaskImage::MaskImage(QGraphicsScene* scene) : m_id(nextItemId()), m_scene(scene), m_item(scene->addPixmap(QPixmap()))
{
}

MaskImage::~MaskImage()
{
    dropItem(m_scene, m_item);
}

bool MaskImage::setImage(const QelImage& image)
{
    if (image.Channels() != 1 || image.BitDepth() != QelImage_8U || !maskCanvasFits(image.Width(), image.Height()))
        return false;
    if (!m_image)
        m_image = std::make_unique<QelImage>();
    *m_image = image;
    return true;
}

void MaskImage::setColor(uchar r, uchar g, uchar b, uchar a)
{
    if (!m_image)
        return;
    const int width = m_image->Width();
    const int height = m_image->Height();
    QImage picture(width, height, QImage::Format_ARGB32);
    // If the picture cannot be allocated, the previous one stays in place.
    if (picture.isNull())
        return;
    const QRgb on = qRgba(r, g, b, a);
    const uchar* data = m_image->ImageData();
    const qint64 step = m_image->Step();
    for (int y = 0; y < height; ++y) {
        // Rows are reached through the step because they may be longer than the width.
        const uchar* row = data + y * step;
        auto* out = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < width; ++x)
            out[x] = (row[x] & 1) ? on : 0;
    }
    m_picture = picture;
}

void MaskImage::updatePixmap()
{
    m_item->setPixmap(QPixmap::fromImage(m_picture));
}

void MaskImage::setZValue(int z)
{
    m_item->setZValue(z);
}

void MaskImage::setVisible(bool visible)
{
    m_visible = visible;
    m_item->setVisible(visible);
}
