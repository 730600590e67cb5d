// A reader's CSV push in arbitrary reads: the first byte chooses where the reads end. The stream must give the same
// elements however it is cut, bytes waiting for their end stay within the bound, and every element and the raw
// input go through both element readers.
#include "CsvElementParser.h"
#include "CsvStreamAssembler.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

using csvhost::CsvElement;
using csvhost::CsvStreamAssembler;

namespace {

void parse(const QString& text)
{
    CsvClientConfig info;
    csvhost::parseCsvInfo(text, info);
    CsvRecord data;
    csvhost::parseCsvData(text, data);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    uint32_t state = data[0] * 2654435761u + 1;
    const char* stream = reinterpret_cast<const char*>(data + 1);
    const int length = static_cast<int>(size - 1);

    CsvStreamAssembler whole, cut, small(256);
    std::vector<CsvElement> wholeElements, cutElements, smallElements;
    bool fits = whole.feed(stream, length, wholeElements);
    for (int at = 0; at < length;) {
        state = state * 1103515245u + 12345u;
        const int n = std::min(length - at, 1 + static_cast<int>((state >> 16) % 48));
        fits = cut.feed(stream + at, n, cutElements) && fits;
        if (cut.pendingSize() > CsvStreamAssembler::kDefaultLimit)
            std::abort();
        small.feed(stream + at, n, smallElements);
        if (small.pendingSize() > 256)
            std::abort();
        at += n;
    }
    if (fits && wholeElements != cutElements)
        std::abort(); // an element lost, doubled or changed by the cuts
    for (const CsvElement& element : cutElements)
        parse(element.text);
    parse(QString::fromUtf8(stream, length));
    return 0;
}
