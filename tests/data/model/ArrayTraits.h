/*
 * Gives each array class an element type and a Make/Key pair, so that one typed test can run on
 * all of them without knowing what they hold. The primary template is only declared, which turns a
 * forgotten specialisation into a compile error. Each specialisation hides k in something its
 * element can carry, such as a coordinate, a point count, a pixel or a width, and Key reads it
 * back from there. Many store k + 1, so that an element reading zero gets key -1. The decode
 * records share one implementation by inheritance.
 */
#pragma once

// Element makers for the typed array tests: Make(k) builds an element that Key() maps back to k; a
// default-constructed element has a key no Make gives.
#include "qeldata/QelData.h"

#include <opencv2/core.hpp>

template <class Array> struct ArrayTraits;

template <> struct ArrayTraits<QelVarArray> {
    using Element = QelVar;
    static Element Make(int k) { return QelVar(k); }
    // I() is read only after the type check; a value of another type gets -1.
    static int Key(const Element& e) { return e.ValType() == QelVar_Int ? e.I() : -1; }
};

template <> struct ArrayTraits<Qel2DVarArray> {
    using Element = QelVarArray;
    static Element Make(int k) { return QelVarArray(k); }
    static int Key(const Element& e) { return e.Length() == 1 ? e[0].I() : -1; }
};

template <> struct ArrayTraits<QelPointArray> {
    using Element = QelPoint;
    // Make(0) has x = 1 and key 0, while a point at x = 0 has key -1. Key ignores y.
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
        // The count carries the key: Make(2) holds three points and gives 3 - 1 = 2, and an empty
        // contour gives -1.
        c.Points().assign(static_cast<size_t>(k + 1), cv::Point2d(k, k));
        return c;
    }
    static int Key(const Element& e) { return e.Length() - 1; }
};

template <> struct ArrayTraits<QelImageArray> {
    using Element = QelImage;
    static Element Make(int k)
    {
        // The key must fit one byte after adding 1, so k may be at most 254. The pixel is a local
        // variable, so the returned image needs its own copy of it.
        unsigned char pixel = static_cast<unsigned char>(k + 1);
        return QelImage(&pixel, 0, 1, 1, 1, QelImage_8U);
    }
    static int Key(const Element& e) { return e.ImageData() ? e.ImageData()[0] - 1 : -1; }
};

template <> struct ArrayTraits<QelRunArray> {
    using Element = QelRun;
    static Element Make(int k) { return QelRun(k + 1, 0, k); }
    static int Key(const Element& e) { return e[0] - 1; }
};

template <> struct ArrayTraits<QelRegionArray> {
    using Element = QelRegion;
    static Element Make(int k)
    {
        QelRunArray runs;
        QelRun run(0, 0, k);
        runs.Append(run);
        return QelRegion(k + 1, 1, runs);
    }
    static int Key(const Element& e) { return e.Width() - 1; }
};

template <> struct ArrayTraits<QelROIArray> {
    using Element = QelROI;
    static Element Make(int k)
    {
        QelROI roi;
        QelPoint centre(1, 1);
        roi.GenCircle(centre, k + 1);
        return roi;
    }
    static int Key(const Element& e)
    {
        double radius = 0;
        // Make(2) draws radius 3, which maps back to 2. An ROI for which GetCircle returns false
        // gets -1.
        return e.GetCircle(nullptr, &radius) ? static_cast<int>(radius) - 1 : -1;
    }
};

template <> struct ArrayTraits<QelMatrixArray> {
    using Element = QelMatrix;
    static Element Make(int k) { return QelMatrix(k + 1, 1, QelData_8U); }
    static int Key(const Element& e) { return e.Rows() - 1; }
};

// The decode records: Make(k) marks the first plain field.
template <class Record> struct RecordTraits {
    using Element = Record;
    // Works for any default-constructible record with an integer field i0; Make(4) stores 5 there.
    static Element Make(int k)
    {
        Record r;
        r.i0 = k + 1;
        return r;
    }
    static int Key(const Element& e) { return e.i0 - 1; }
};

template <> struct ArrayTraits<Qel1DCodeArray> : RecordTraits<Qel1DCode> {
};
template <> struct ArrayTraits<QelDMCodeArray> : RecordTraits<QelDMCode> {
};
template <> struct ArrayTraits<QelQRCodeArray> : RecordTraits<QelQRCode> {
};
template <> struct ArrayTraits<QelPDF417CodeArray> : RecordTraits<QelPDF417Code> {
};
template <> struct ArrayTraits<QelVCodeArray> : RecordTraits<QelVCode> {
};

template <> struct ArrayTraits<QelFeaturePointArray> {
    using Element = QelFeaturePoint;
    static Element Make(int k) { return QelFeaturePoint(static_cast<float>(k + 1), 0, 0); }
    static int Key(const Element& e) { return static_cast<int>(e.f0) - 1; }
};
