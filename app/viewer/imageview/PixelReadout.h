#pragma once

#include <QString>

class QelImage;

// The texts under the image for the cursor at image coordinates (x, y).
QString positionText(double x, double y);

// "R:%1 G:%2 B:%3" for the pixel under (x, y), read by the image's row step, channels (blue, green, red for three
// channels; the one value thrice for one) and depth; "R:- G:- B:-" outside the image or for a coordinate that is
// not finite. A null text for an empty image: the label then keeps what it showed.
QString pixelText(const QelImage& image, double x, double y);
