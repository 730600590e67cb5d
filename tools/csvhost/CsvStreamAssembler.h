#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

namespace csvhost {

// One complete element of a reader's CSV push.
struct CsvElement {
    enum class Kind { Info, Data };
    Kind kind;
    QString text; // from its root's start tag to its end tag, decoded as UTF-8

    bool operator==(const CsvElement& other) const { return kind == other.kind && text == other.text; }
};

// Cuts the byte stream of one reader into elements, whatever the reads' boundaries. A csvInfo element ends at
// "</csvInfo>" + LF, a csvData element at "</csvData>" + LF; the element starts at the last "<csvInfo Version=" or
// "<csvData Version=" before that end, and anything before it (a declaration, leftovers) is passed over. An end
// without its start marker ends nothing but junk, which is dropped. Bytes are decoded only once their element is
// complete, so a character split between reads stays whole.
class CsvStreamAssembler {
public:
    static constexpr int kDefaultLimit = 1 << 20;

    explicit CsvStreamAssembler(int limit = kDefaultLimit) : m_limit(limit) {}

    // Appends the bytes and moves each element they complete to `out`, in stream order. False when the bytes
    // still waiting for their end pass the limit: the buffer is emptied and the stream should be closed.
    bool feed(const char* data, int len, std::vector<CsvElement>& out);

    // Bytes waiting for the end of their element.
    int pendingSize() const { return m_buffer.size(); }
    // Whether the bytes of the last feed held an element whole, from its start marker to its end.
    bool fedWholeElement() const { return m_fedWhole; }
    // Whether the last feed left the start of a csvData element waiting for its end that was not waiting before.
    bool dataElementBegan() const { return m_dataBegan; }

private:
    QByteArray m_buffer;
    bool m_fedWhole = false;
    bool m_dataWaiting = false; // m_buffer holds the start marker of a csvData element
    bool m_dataBegan = false;
    int m_searchFrom = 0; // no end starts before this offset of m_buffer
    int m_limit;
};

} // namespace csvhost
