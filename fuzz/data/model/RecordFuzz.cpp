// Deserialisation and conversion of outside bytes in the data model: match model records (a kind forced
// from the first byte so that random data reaches the field parsers, or the bytes as they come), UTF-8 and
// wide texts, and run lists rendered and carried through ROIs, overlays and regions.
#include "qeldata/QelData.h"

#include <opencv2/core.hpp>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

void matchModel(const uint8_t* data, size_t size)
{
    QelMatchModel model;
    if (!model.SetData(data, size))
        return;
    // A record that was accepted must write itself back and read back to the same bytes.
    const unsigned long long length = model.GetLenth();
    std::vector<unsigned char> first(static_cast<size_t>(length));
    if (!model.GetData(first.data(), first.size()))
        std::abort();
    QelMatchModel again;
    if (!again.SetData(first.data(), first.size()))
        std::abort();
    std::vector<unsigned char> second(static_cast<size_t>(again.GetLenth()));
    again.GetData(second.data());
    if (first != second)
        std::abort();
    QelMatchModel copy(again);
    copy = std::move(again);
}

void texts(const uint8_t* data, size_t size)
{
    const std::string narrow(reinterpret_cast<const char*>(data), size);
    QelVar v(narrow.c_str());
    const std::wstring wide = v.WS();
    QelVar w(wide.c_str());
    if (std::strcmp(w.S(), QelVar(w.S()).S()) != 0)
        std::abort();

    std::vector<wchar_t> units(size / sizeof(wchar_t) + 1, 0);
    std::memcpy(units.data(), data, size / sizeof(wchar_t) * sizeof(wchar_t));
    QelVar raw(units.data());
    (void)raw.S();
    (void)(raw + w).S();
}

void runs(const uint8_t* data, size_t size)
{
    if (size < 2)
        return;
    const int width = data[0] % 64;
    const int height = data[1] % 64;
    QelRunArray runArray;
    for (size_t at = 2; at + 12 <= size; at += 12) {
        int32_t v[3];
        std::memcpy(v, data + at, sizeof(v));
        QelRun run(v[0], v[1], v[2]);
        runArray.Append(run);
    }
    IQelROIPara para;
    cv::Mat out;
    para.ToMAT(runArray, width, height, out);

    QelROI roi;
    roi.GenMask(runArray, width, height);
    QelOverlay overlay;
    overlay.FromROI(roi);
    QelRegion region;
    overlay.GetRegion(&region);
    QelRegionArray regions;
    regions.Append(region);
    regions.Append(regions);
    QelRegion merged;
    regions.Union(&merged);

    QelContourArray contours;
    QelContour contour;
    for (const QelRun& r : runArray.Items())
        contour.Points().emplace_back(r[1] * 0.5, r[2] * 0.25);
    contours.Append(contour);
    para.ToMAT(contours, width, height, out);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const uint8_t selector = data[0];
    ++data;
    --size;
    switch (selector % 4) {
    case 0: {
        std::vector<uint8_t> record(4 + size);
        const int32_t kind = 1 + (selector >> 2) % 7;
        std::memcpy(record.data(), &kind, 4);
        if (size != 0)
            std::memcpy(record.data() + 4, data, size);
        matchModel(record.data(), record.size());
        break;
    }
    case 1:
        matchModel(data, size);
        break;
    case 2:
        texts(data, size);
        break;
    default:
        runs(data, size);
        break;
    }
    return 0;
}
