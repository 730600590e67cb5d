/*
 * Shows a thumbnail in the middle of a push button of fixed size. thumbnailOf() turns a frame into
 * an image of icon size, setImage() stores it and asks for a repaint, and paintEvent() draws it.
 * The default cache image is used at the start, after a reset and for frames that cannot be shown.
 */
#include "devicepage/CacheImageButton.h"

#include "frame/ProgramGlobals.h"

#include <qeldata/QelImage.h>

#include <QPainter>
#include <QVariant>

CacheImageButton::CacheImageButton(int index, QWidget* parent) : QPushButton(parent), m_image(defaultCacheImage())
{
    setFixedSize(165, 130);
    setIconSize(QSize(iconWidth, iconHeight));
    setProperty("Index", index);
    setStyleSheet(QStringLiteral("QPushButton:hover{ border: 1px solid rgba(75, 210, 149, 0.3); background-color: "
                                 "rgba(75, 210, 149, 0.3); }QPushButton:focus{ border: 1px solid rgba(75, 210, 149, "
                                 "0.6); background-color: rgba(75, 210, 149, 0.6); }"));
}

void CacheImageButton::setImage(const QImage& image)
{
    m_image = image;
    update();
}

void CacheImageButton::resetImage()
{
    setImage(defaultCacheImage());
}

QImage CacheImageButton::thumbnailOf(const QelImage& image)
{
    const int width = image.Width(), height = image.Height();
    // The formats below take one byte per channel, so only 8-bit frames go further.
    if (width <= 0 || height <= 0 || !image.ImageData() || image.BitDepth() != QelImage_8U)
        return defaultCacheImage();
    // Wrapped with the frame's own stride (rows need not be padded to four bytes); three-channel frames are blue
    // first. The scaled copy owns its pixels.
    const QImage::Format format = image.Channels() == 3 ? QImage::Format_BGR888 : QImage::Format_Grayscale8;
    // Any count other than 3 was given the grey format above, so counts such as 4 are turned away
    // before the pixels are wrapped.
    if (image.Channels() != 1 && image.Channels() != 3)
        return defaultCacheImage();
    const QImage view(image.ImageData(), width, height, image.Step(), format);
    return view.scaled(iconWidth, iconHeight, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

void CacheImageButton::paintEvent(QPaintEvent* event)
{
    // The button draws itself first, so that its hover and focus background lies under the image.
    QPushButton::paintEvent(event);
    QPainter painter(this);
    const QSize icon = iconSize();
    // Centres the image: an icon 125 wide in the 165 wide button would start at 20.
    const QRect target((width() - icon.width()) / 2, (height() - icon.height()) / 2, icon.width(), icon.height());
    painter.drawImage(target, m_image);
}
