// Images and matrices.
#include "internal/ConvertFrame.h"

#include <opencv2/core.hpp>

using namespace qelconvert;

namespace QELMV {

// Assigning a cv::Mat copies its header, not its pixels, so the matrix and the image share one
// buffer afterwards.
long QelImageToMatrix(QelImage& image, QelMatrix* out)
{
    ExportFrame frame("QelImageToMatrix", __LINE__);
    if (const long refused = checkBinImage(image))
        return refused;
    *out->m_pMat = image.Mat();
    return frame.end(__LINE__);
}

long QelMatrixToImage(QelImage* out, QelMatrix& matrix)
{
    ExportFrame frame("QelMatrixToImage", __LINE__);
    const cv::Mat& source = *matrix.m_pMat;
    if (source.rows < 1)
        return invalidArgument(1);
    try {
        cv::Mat eightBit;
        if (source.type() == CV_8UC1)
            eightBit = source;
        else
            source.convertTo(eightBit, CV_8U, 1.0, 0.0);
        // An 8-bit single-channel source was not copied above, so it is cloned to give the image
        // its own pixels. A converted one is separate already, with values saturated: 300 becomes
        // 255.
        out->Mat() = eightBit.data == source.data ? eightBit.clone() : eightBit;
    } catch (const std::exception&) {
        return QelDC_MatrixFailed;
    }
    return frame.end(__LINE__);
}

} // namespace QELMV
