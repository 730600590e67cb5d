// Records with outside numbers for the image window's fuzz targets: texts, fonts and overlays of every kind (the
// region kinds as the data model copies them, without its generators' tests, and the overlay-only kinds).
#pragma once

#include "FuzzInput.h"

#include <qeldata/QelFont.h>
#include <qeldata/QelOverlay.h>

#include <QApplication>
#include <QString>

#include <string>

namespace recordfuzz {

// The one offscreen application of a fuzz program; Qt's warnings about made-up fonts and numbers stay quiet.
inline QApplication& application(const char* programName)
{
    // argc and argv are static because QApplication keeps referring to them for as long as it
    // lives.
    static int argc = 1;
    static char* argv[] = {const_cast<char*>(programName), nullptr};
    // Runs on the first call only, so later program names have no effect. The platform variable
    // must be set before the application is constructed, as Qt chooses its platform plugin there.
    static QApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
        return new QApplication(argc, argv);
    }();
    return *app;
}

// Up to 24 arbitrary bytes, zeros and broken UTF-8 included. The overlay generator passes the text
// on by c_str(), so there it ends at the first zero.
inline std::string text(convfuzz::Input& in)
{
    std::string out;
    const int n = in.small(0, 24);
    for (int i = 0; i < n; ++i)
        out.push_back(static_cast<char>(in.byte()));
    return out;
}

// Size and weight come from coordinate(), so they may be negative or near the int limits; the
// family is either a named font or an empty name.
inline QelFont font(convfuzz::Input& in)
{
    QelFont f(QelVar(in.byte() & 1 ? "Liberation Sans" : ""), in.coordinate());
    f.weight = in.coordinate();
    f.italic = in.byte() & 1;
    f.strikeOut = in.byte() & 1;
    return f;
}

// The points a and b are read for all kinds, used or not. When the input has run out, the selector
// reads 0 and gives an overlay made from an ROI.
inline QelOverlay overlay(convfuzz::Input& in)
{
    QelOverlay o;
    QelPoint a(in.real(), in.real()), b(in.real(), in.real());
    switch (in.small(0, 8)) {
    case 0:
        o.FromROI(convfuzz::roi(in));
        break;
    case 1:
        o.GenArrowLine(a, b);
        break;
    case 2:
        // The range starts at -1, so this argument also takes negative and zero values.
        o.GenRakeRect1(a, b, in.small(-1, 4), in.coordinate());
        break;
    case 3: {
        const double w = in.real(), h = in.real();
        o.GenRakeRect2(a, w, h, in.real(), in.small(-1, 4), in.coordinate());
        break;
    }
    case 4: {
        QelFont f = font(in);
        const std::string words = text(in);
        // The same bytes go in either as narrow text or, decoded by Qt, as wide text.
        // QString::fromUtf8 replaces invalid sequences, so the wide path receives decoded
        // characters, not the raw bytes.
        if (in.byte() & 1)
            o.GenText(a, words.c_str(), f);
        else
            o.GenText(a, QString::fromUtf8(words.c_str()).toStdWString().c_str(), f);
        break;
    }
    case 5: {
        QelRegion r = convfuzz::region(in);
        o.GenRegion(r);
        break;
    }
    case 6: {
        QelPointArray points;
        // The count is read once, in the loop's initialiser; zero leaves an empty polyline.
        for (int i = in.small(0, 6); i > 0; --i)
            points.Append(QelPoint(in.real(), in.real()));
        o.GenPolyLine(points);
        break;
    }
    case 7: {
        const double r1 = in.real(), r2 = in.real(), start = in.real();
        o.GenSpokeTorus(a, r1, r2, start, in.real(), in.small(3, 6), in.coordinate());
        break;
    }
    default:
        o.GenArc(a, in.real(), in.real(), in.real());
        break;
    }
    // Pen and brush are set independently, so an overlay may have either, both or neither changed
    // from what its generator left.
    if (in.byte() & 1)
        o.SetPen(in.coordinate(), in.coordinate(), in.coordinate(), in.coordinate());
    if (in.byte() & 1)
        o.SetBrush(in.coordinate(), in.coordinate(), in.coordinate(), in.coordinate());
    return o;
}

} // namespace recordfuzz
