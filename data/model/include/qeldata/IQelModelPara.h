#pragma once

#include "qeldata/QelContour.h"
#include "qeldata/QelPoint.h"

#include <opencv2/core/mat.hpp>
#include <opencv2/core/types.hpp>

#include <cstdint>
#include <vector>

// The parameter block of a match model: the model kind (0 none, 1..7) and one group of members per kind.
// Only the group of the current kind carries data: every operation that sets the kind first returns all
// groups to their defaults, and copies carry the current group only. Matrices are shared on copy (OpenCV
// reference counts); vectors and the contour array are copied element by element.
//
// Element types: a "32-bit value" is a float, a "64-bit value" a double, a "32-bit pair" a cv::Point2f,
// a "16-bit value" an int16_t. The serialised record carries their bytes unchanged.
class QEL_EXPORT IQelModelPara {
public:
    template <class T> using Vec2 = std::vector<std::vector<T>>;
    template <class T> using Vec3 = std::vector<Vec2<T>>;
    template <class T> using Vec4 = std::vector<Vec3<T>>;

    struct Kind1 {
        std::vector<cv::Point2f> A;
        std::vector<cv::Point> B;
        std::vector<cv::Mat> C;
        std::vector<cv::Mat> D;
        Vec2<double> E;
        Vec2<double> F;
        Vec2<int32_t> G;
        int32_t H = -1;
    };
    struct Kind2 {
        std::vector<cv::Mat> A;
        Vec3<QelPoint> B;
        Vec3<float> C;
        Vec3<float> D;
        Vec2<QelPoint> E;
        Vec2<float> F;
        Vec2<float> G;
        QelContourArray H;
        int32_t I0 = -1;
        int32_t I1 = -1;
        int32_t I2 = -1;
        int32_t I3 = -1;
        int32_t I4 = -1;
        float I5 = -1.0f;
        int32_t I6 = -1;
        int32_t I7 = -1;
        int32_t I8 = -1;
        int32_t I9 = -1;
    };
    struct Kind3 {
        cv::Mat A;
        cv::Mat B;
        int32_t C[5] = {-1, -1, -1, -1, -1};
        std::vector<cv::Point2f> D;
        std::vector<cv::Point2f> E;
        std::vector<float> F;
        std::vector<float> G;
        std::vector<float> H;
        std::vector<int32_t> I;
    };
    struct Kind4 {
        int32_t A[10] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
        std::vector<float> B;
        std::vector<float> C;
        Vec2<cv::Point> D;
        Vec2<cv::Point> E;
        Vec2<cv::Point> F;
        Vec3<cv::Point> G;
        Vec3<int32_t> H;
        Vec3<int32_t> I;
        Vec3<uint8_t> J;
    };
    struct Kind5 {
        Vec4<QelPoint> A;
        Vec2<float> B;
        Vec2<float> C;
        Vec2<int16_t> D;
        Vec2<int16_t> E;
        Vec2<cv::Point2f> F;
    };
    struct Kind6 {
        int32_t A = -1;
        cv::Mat B;
        float C[6] = {-1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f};
        std::vector<double> D;
        std::vector<float> E;
        std::vector<float> F;
        std::vector<double> G;
        std::vector<float> H;
        int32_t I = -1;
        int32_t J = -1;
        int32_t K = -1;
        double L = -1.0;
        int32_t M = -1;
    };
    struct Kind7 {
        std::vector<cv::Point2f> A;
        std::vector<cv::Mat> B;
        int32_t C = -1;
        int32_t D = -1;
    };

    IQelModelPara();
    // Every member at its default, then the kind and the members of that kind copied.
    IQelModelPara(const IQelModelPara& other);
    ~IQelModelPara();
    IQelModelPara& operator=(const IQelModelPara& other);
    // The source keeps its kind and scalars; its containers of that kind are left empty.
    IQelModelPara& operator=(IQelModelPara&& other);
    // Kind 0 and every member back to its default, storage released.
    void Clear();

    int32_t kind;
    Kind1 k1;
    Kind2 k2;
    Kind3 k3;
    Kind4 k4;
    Kind5 k5;
    Kind6 k6;
    Kind7 k7;
};
