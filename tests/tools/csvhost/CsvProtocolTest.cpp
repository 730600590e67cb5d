// The push protocol without a network: the per-reader stream assembler over every way reads may cut the stream,
// and the element reader.
#include "CsvElementParser.h"
#include "CsvStreamAssembler.h"

#include "PushTexts.h"

#include <gtest/gtest.h>

using namespace csvhost;
using namespace csvtest;

namespace {

using Elements = std::vector<CsvElement>;

// The element an assembler should give for a text that ends in its end tag and a LF.
CsvElement element(CsvElement::Kind kind, const std::string& text)
{
    // The length is one byte short of the text, so the closing LF is left out: the assembler uses
    // that LF to recognise the end of an element but does not hand it over as part of the element.
    return {kind, QString::fromUtf8(text.data(), int(text.size()) - 1)};
}

std::string describe(const Elements& elements)
{
    std::string out;
    for (const CsvElement& e : elements)
        out += (e.kind == CsvElement::Kind::Info ? "[info] " : "[data] ") + e.text.toStdString() + "\n";
    return out;
}

// Feeds `stream` cut at `cuts` (ascending offsets).
Elements assemble(const std::string& stream, const std::vector<size_t>& cuts)
{
    CsvStreamAssembler assembler;
    Elements out;
    size_t from = 0;
    // Each cut ends one read and whatever follows the last cut is fed after the loop. Cuts {3, 10}
    // in 20 bytes give reads of 3, 7 and 10 bytes; no cuts give the whole stream in one read. All
    // reads go to one assembler, since the bytes left from one read must still be there for the
    // next.
    for (size_t cut : cuts) {
        EXPECT_TRUE(assembler.feed(stream.data() + from, int(cut - from), out));
        from = cut;
    }
    EXPECT_TRUE(assembler.feed(stream.data() + from, int(stream.size() - from), out));
    return out;
}

TEST(CsvStreamAssembler, EveryCutOfTheStreamGivesTheSameElements)
{
    // The worked example, then a row with characters of two, three and four bytes.
    const std::string unicode = csvData({"CodeString"}, {"Grüße 識別 \xF0\x9F\x93\xA6"});
    // The row with multi-byte characters is in the stream so that some cuts fall inside a
    // character. Its text only comes out right if bytes are joined before they are decoded.
    const std::string stream = kExampleInfo + kExampleData + unicode;
    const Elements expected = {element(CsvElement::Kind::Info, kExampleInfo),
                               element(CsvElement::Kind::Data, kExampleData), element(CsvElement::Kind::Data, unicode)};
    // The uncut stream has to work first; without that, every failure in the loops below would be
    // noise.
    ASSERT_TRUE(assemble(stream, {}) == expected) << describe(assemble(stream, {}));
    for (size_t i = 1; i < stream.size(); ++i) {
        // The first pass has j equal to i and tests a single cut. Later passes add a second cut 7,
        // 14, 21 and so on bytes further on, which keeps the number of pairs down while each i
        // still shifts where the second cut falls.
        for (size_t j = i; j < stream.size(); j += 7) {
            const Elements got = assemble(stream, i == j ? std::vector<size_t>{i} : std::vector<size_t>{i, j});
            ASSERT_TRUE(got == expected) << "cut at " << i << " and " << j << "\n" << describe(got);
        }
    }
    std::vector<size_t> everyByte;
    for (size_t i = 1; i < stream.size(); ++i)
        everyByte.push_back(i);
    EXPECT_TRUE(assemble(stream, everyByte) == expected) << "one byte a read";
}

TEST(CsvStreamAssembler, BlocksOfSeveralElementsAndJunk)
{
    const std::string info2 = csvInfo("beta", "b", "lineB");
    const std::string row = csvData({"CodeString"}, {"x"});
    using K = CsvElement::Kind;
    // An element needs both its start marker and an end tag directly followed by LF. When a second
    // start comes before any end, as in the unended case, the element begins at the later start
    // and the earlier bytes are lost. An empty expected list means the block yields nothing, yet
    // feeding it is no error.
    struct Case {
        const char* name;
        std::string block;
        Elements expected;
    } cases[] = {
        {"two csvInfo", kExampleInfo + info2, {element(K::Info, kExampleInfo), element(K::Info, info2)}},
        {"csvData first", row + kExampleInfo, {element(K::Data, row), element(K::Info, kExampleInfo)}},
        {"a declaration and junk before the root", "junk\n<?xml version='1.0'?>\n" + row, {element(K::Data, row)}},
        {"an end without its start", "hello</csvData>\n" + row, {element(K::Data, row)}},
        {"an unended csvData before a whole one", "<csvData Version='1'>\n<KeyName>" + row, {element(K::Data, row)}},
        {"an end tag without its LF ends nothing", "<csvInfo Version='1'>\n</csvInfo>" + row, {element(K::Data, row)}},
        {"CR LF after the end tag ends nothing", row.substr(0, row.size() - 1) + "\r\n", {}},
        {"text without markers", "hello world\n", {}},
    };
    for (const Case& c : cases) {
        const Elements got = assemble(c.block, {});
        EXPECT_TRUE(got == c.expected) << c.name << "\n" << describe(got);
    }
}

// A csvData element that is left waiting for its end is told once, in the read that leaves it waiting (its file is
// made then), however its start marker is cut.
TEST(CsvStreamAssembler, ADataElementLeftWaitingIsToldOnce)
{
    const std::string row = csvData({"CodeString"}, {"x"});
    const std::string half = row.substr(0, row.size() / 2);
    const std::string rest = row.substr(row.size() / 2);
    const std::string info = kExampleInfo;
    // The list began holds one expected answer per read. With reads half, rest + half, both
    // answers are true, because the second read finishes one element and leaves another waiting.
    // With half, rest, row, only the first is true: the last row starts and ends within its read,
    // so nothing is left waiting.
    const struct {
        const char* name;
        std::vector<std::string> reads;
        std::vector<bool> began;
    } cases[] = {
        {"the start marker cut", {"<csvData Ver", "sion='1'>\n<Key", "Name>"}, {false, true, false}},
        {"whole in one read", {row}, {false}},
        {"whole, then the next begins", {row + half}, {true}},
        {"completed, and the next begins in the same read", {half, rest + half}, {true, true}},
        {"completed later", {half, rest, row}, {true, false, false}},
        {"half a csvInfo", {info.substr(0, info.size() / 2)}, {false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CsvStreamAssembler assembler;
        Elements out;
        std::vector<bool> began;
        for (const std::string& read : c.reads) {
            EXPECT_TRUE(assembler.feed(read.data(), int(read.size()), out));
            // The answer concerns the latest read only, so it has to be taken after each feed and
            // before the next one.
            began.push_back(assembler.dataElementBegan());
        }
        EXPECT_EQ(began, c.began);
    }
    // What is dropped for its length waits no more.
    CsvStreamAssembler small(64);
    Elements out;
    // The start tag is 21 bytes, so with 64 spaces this makes 85 bytes waiting against a bound of
    // 64. The feed fails and the start is forgotten, which is why the half row fed next counts as
    // a new beginning.
    const std::string endless = "<csvData Version='1'>" + std::string(64, ' ');
    EXPECT_FALSE(small.feed(endless.data(), int(endless.size()), out));
    EXPECT_FALSE(small.dataElementBegan());
    EXPECT_TRUE(small.feed(half.data(), int(half.size()), out));
    EXPECT_TRUE(small.dataElementBegan());
}

TEST(CsvStreamAssembler, BytesWaitingForTheirEndAreBounded)
{
    // The default bound is 1 MiB of bytes after the last complete element.
    CsvStreamAssembler assembler;
    Elements out;
    // One byte less than the bound, so that the next single byte reaches it exactly and the one
    // after exceeds it. The bytes contain no marker at all, yet they count as waiting.
    const std::string mib(CsvStreamAssembler::kDefaultLimit - 1, 'x');
    EXPECT_TRUE(assembler.feed(mib.data(), int(mib.size()), out));
    EXPECT_TRUE(assembler.feed("x", 1, out)) << "exactly the bound";
    EXPECT_EQ(assembler.pendingSize(), CsvStreamAssembler::kDefaultLimit);
    EXPECT_FALSE(assembler.feed("x", 1, out));
    EXPECT_EQ(assembler.pendingSize(), 0) << "dropped";
    EXPECT_TRUE(out.empty());

    // Complete elements longer than the bound pass; only what waits counts. After a drop the stream starts afresh.
    CsvStreamAssembler small(64);
    // 21 bytes of start tag and 43 spaces make exactly 64, the most that may wait.
    const std::string partial = "<csvData Version='1'>" + std::string(43, ' ');
    EXPECT_TRUE(small.feed(kExampleData.data(), int(kExampleData.size()), out));
    EXPECT_TRUE(small.feed(partial.data(), int(partial.size()), out));
    // The read completes the waiting element and leaves too much behind it: the element comes out, the rest goes.
    const std::string more = kExampleData.substr(partial.size() - 43) + std::string(65, 'z');
    EXPECT_FALSE(small.feed(more.data(), int(more.size()), out));
    EXPECT_TRUE(small.feed(kExampleData.data(), int(kExampleData.size()), out));
    // The three are the example, the one padded with spaces, and the example sent after the drop.
    EXPECT_EQ(out.size(), 3u) << describe(out);
}

// A record in one line: SN|csvFilePath|csvFileName|Status|Isdate|keys joined by ','.
std::string summary(const CsvClientConfig& r)
{
    const CsvParameter& p = r.csvParameter;
    return QStringList(
               {r.SN, p.csvFilePath, p.csvFileName, p.Status ? "1" : "0", p.Isdate ? "1" : "0", p.KeyName.join(',')})
        .join('|')
        .toStdString();
}

TEST(CsvElementParser, CsvInfoFields)
{
    // In the record, n keys show n - 1 commas, so "a,,b,," is five keys: a, an empty one for the
    // comment, b, an empty one for the text x and an empty one for the item without a value.
    // Whitespace between items adds none.
    struct Case {
        const char* name;
        std::string text;
        bool wellFormed;
        const char* record;
    } cases[] = {
        {"worked example", kExampleInfo, true, "alpha||lineA|1|1|CodeString,CodeType"},
        {"escapes and double quotes",
         "<?xml version=\"1.0\"?>\n<csvInfo Version=\"1\"><SN value=\"a&amp;b &lt;c&gt;\"/>"
         "<csvFilePath value='d:\\x'/><csvFileName value=\"&#x8B58;\"/></csvInfo>",
         true, "a&b <c>|d:\\x|識|0|0|"},
        {"true is no number", "<csvInfo Version='1'><Status value='true'/><Isdate value='true'/></csvInfo>", true,
         "|||0|0|"},
        {"any non-zero number", "<csvInfo Version='1'><Status value='2'/><Isdate value='-1'/></csvInfo>", true,
         "|||1|1|"},
        {"the first child counts, element text does not",
         "<csvInfo Version='1'><SN>text</SN><SN value='second'/><csvFileName value='a'/><csvFileName value='b'/>"
         "</csvInfo>",
         true, "||a|0|0|"},
        {"a comment and text in a list",
         "<csvInfo Version='1'><KeyName>\n <item value='a'/><!-- c --><k value='b'/>x<item/>\n</KeyName></csvInfo>",
         true, "|||0|0|a,,b,,"},
        {"cut off: what came before the error stays",
         "<csvInfo Version='1'>\n<SN value='alpha'/>\n<Isdate value='1'/>\n<csvFileName value='li", false,
         "alpha|||0|1|"},
        {"another root", "<csvData Version='1'><SN value='alpha'/></csvData>", false, "|||0|0|"},
        {"a document type with an entity is not read",
         "<!DOCTYPE csvInfo [<!ENTITY x 'boom'>]><csvInfo Version='1'><SN value='&x;'/></csvInfo>", false, "|||0|0|"},
    };
    for (const Case& c : cases) {
        CsvClientConfig record;
        // A leftover serial must not survive, even when parsing fails: the case with another root
        // expects every parsed field empty.
        record.SN = "stale";
        record.IP = "10.0.0.9";
        record.clientId = 7;
        EXPECT_EQ(parseCsvInfo(QString::fromStdString(c.text), record), c.wellFormed) << c.name;
        EXPECT_EQ(summary(record), c.record) << c.name;
        EXPECT_EQ(record.IP, "10.0.0.9") << "not the parser's";
        EXPECT_EQ(record.clientId, 7);
    }
}

TEST(CsvElementParser, CsvDataLists)
{
    // The same record serves all three parses, so the lists must be replaced each time and not
    // appended to.
    CsvRecord record;
    EXPECT_TRUE(parseCsvData(QString::fromStdString(kExampleData), record));
    EXPECT_EQ(record.KeyName, QStringList({"CodeString", "CodeType"}));
    EXPECT_EQ(record.SendText, QStringList({"apple", "pear"}));

    // Quotes, angle brackets and the CR LF inside a value must come back unchanged, as must a
    // leading equals sign.
    const std::string quoted = csvData({"CodeString", "CodeType"}, {"say \"hi\", <ok>\r\nnext", "=cmd"});
    EXPECT_TRUE(parseCsvData(QString::fromStdString(quoted), record));
    EXPECT_EQ(record.SendText, QStringList({"say \"hi\", <ok>\r\nnext", "=cmd"}));

    // The text breaks off inside SendText: the keys read before the error stay, and the values of
    // the previous parse are gone.
    EXPECT_FALSE(parseCsvData("<csvData Version='1'><KeyName><item value='a'/></KeyName><SendText>", record));
    EXPECT_EQ(record.KeyName, QStringList({"a"}));
    EXPECT_TRUE(record.SendText.isEmpty());
}

} // namespace
