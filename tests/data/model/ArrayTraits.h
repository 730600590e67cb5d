#pragma once

// Element makers for the typed array tests: Make(k) builds an element that Key() maps back to k; a
// default-constructed element has a key no Make gives.
#include "qeldata/QelData.h"

#include <opencv2/core.hpp>

template <class Array> struct ArrayTraits;

template <> struct ArrayTraits<QelVarArray> {
    using Element = QelVar;
    static Element Make(int k) { return QelVar(k); }
    static int Key(const Element& e) { return e.ValType() == QelVar_Int ? e.I() : -1; }
};

template <> struct ArrayTraits<Qel2DVarArray> {
    using Element = QelVarArray;
    static Element Make(int k) { return QelVarArray(k); }
    static int Key(const Element& e) { return e.Length() == 1 ? e[0].I() : -1; }
};

template <> struct ArrayTraits<QelPointArray> {
    using Element = QelPoint;
    static Element Make(int k) { return QelPoint(k + 1, -k); }
    static int Key(const Element& e) { return static_cast<int>(e.x) - 1; }
};

template <> struct ArrayTraits<Qel3DPointArray> {
    using Element = Qel3DPoint;
    static Element Make(int k) { return Qel3DPoint(k + 1, 0, k); }
    static int Key(const Element& e) { return static_cast<int>(e.x) - 1; }
};

template <> struct ArrayTraits<QelContourArray> {
    using Element = QelContour;
    static Element Make(int k)
    {
        QelContour c;
        c.Points().assign(static_cast<size_t>(k + 1), cv::Point2d(k, k));
        return c;
    }
    static int Key(const Element& e) { return e.Length() - 1; }
};

template <> struct ArrayTraits<QelImageArray> {
    using Element = QelImage;
    static Element Make(int k)
    {
        unsigned char pixel = static_cast<unsigned char>(k + 1);
        return QelImage(&pixel, 0, 1, 1, 1, QelImage_8U);
    }
    static int Key(const Element& e) { return e.ImageData() ? e.ImageData()[0] - 1 : -1; }
};
