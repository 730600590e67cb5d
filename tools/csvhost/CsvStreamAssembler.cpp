#include "CsvStreamAssembler.h"

#include <algorithm>
#include <cstring>

namespace csvhost {

namespace {

constexpr char kDataStart[] = "<csvData Version=";
constexpr int kDataStartLength = sizeof kDataStart - 1;

struct Boundary {
    CsvElement::Kind kind;
    const char* end; // the end tag; a LF must follow it
    const char* start;
};

constexpr Boundary kBoundaries[] = {
    {CsvElement::Kind::Info, "</csvInfo>\n", "<csvInfo Version="},
    {CsvElement::Kind::Data, "</csvData>\n", kDataStart},
};
constexpr int kLongestEnd = 11;

} // namespace

bool CsvStreamAssembler::feed(const char* data, int len, std::vector<CsvElement>& out)
{
    const int fedFrom = m_buffer.size();
    m_fedWhole = false;
    if (data && len > 0)
        m_buffer.append(data, len);
    int consumed = 0;
    for (;;) {
        const Boundary* found = nullptr;
        int at = -1;
        for (const Boundary& b : kBoundaries) {
            const int i = m_buffer.indexOf(b.end, std::max(m_searchFrom, consumed));
            if (i >= 0 && (at < 0 || i < at)) {
                at = i;
                found = &b;
            }
        }
        if (!found)
            break;
        const int endTag = static_cast<int>(std::strlen(found->end)) - 1; // without the LF
        // The element's own start is the last one before its end; what lies before it belongs to nothing.
        const QByteArray piece = QByteArray::fromRawData(m_buffer.constData() + consumed, at - consumed);
        const int start = piece.lastIndexOf(found->start);
        if (start >= 0) {
            out.push_back({found->kind, QString::fromUtf8(piece.constData() + start, at - consumed - start + endTag)});
            m_fedWhole = m_fedWhole || consumed + start >= fedFrom;
        }
        consumed = at + endTag + 1;
        m_searchFrom = consumed;
    }
    if (consumed > 0) {
        m_buffer.remove(0, consumed);
        m_searchFrom = 0;
    }
    // What is left after an end came with this feed; otherwise only the bytes added can hold a new start.
    const bool wasWaiting = m_dataWaiting && consumed == 0;
    if (!wasWaiting) {
        const int from = consumed > 0 ? 0 : std::max(0, fedFrom - kDataStartLength + 1);
        m_dataWaiting = m_buffer.indexOf(kDataStart, from) >= 0;
    }
    m_dataBegan = m_dataWaiting && !wasWaiting;
    // An end may still be cut by the next read: look again only at its possible first byte.
    m_searchFrom = std::max(0, m_buffer.size() - (kLongestEnd - 1));
    if (m_buffer.size() > m_limit) {
        m_buffer.clear();
        m_searchFrom = 0;
        m_dataWaiting = m_dataBegan = false;
        return false;
    }
    return true;
}

} // namespace csvhost
