// The reader's one formatter of results: format tokens and byte tokens, the inserts in plain and hex form with their
// line ends, empty results, the unread completions, the sort rules, the normal rule of the string filter and the
// in-frame repeat filter, each against the exact bytes a channel would send.

#include "OutputFormat.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using namespace vykreadersim;

namespace {

// Makes one read whose corners form a 20 by 20 square around (x, y), in the order bottom right,
// bottom left, top left, top right. The centre is therefore (x, y) itself: (200, 60) has the
// corners (210,70), (190,70), (190,50) and (210,50).
CodeRead code(uint64_t type, const std::string& text, float x, float y, uint32_t roi, uint32_t image = 7)
{
    CodeRead c;
    c.code.codeType = type;
    c.code.text = text;
    c.code.corners = {{{x + 10, y + 10}, {x - 10, y + 10}, {x - 10, y - 10}, {x + 10, y - 10}}};
    c.code.ppm = 2.5f;
    c.code.roi = roi;
    c.imageNumber = image;
    c.frame = 1;
    return c;
}

// A cycle of three reads: a QR code in ROI 2 on the right, a Data Matrix in ROI 1 in the middle, a Code 128 in
// ROI 1 low on the left.
CycleReport cycle()
{
    CycleReport r;
    r.triggerNumber = 12;
    r.triggerTimeMs = 1709647629042; // 2024-03-05 14:07:09.042 UTC
    r.frames = 1;
    r.firstImage = r.lastImage = 7;
    r.groupNumber = 2;
    r.captureMs = 4;
    r.detectMs = 3;
    r.algorithmMs = 8;
    r.imageName = "Image7";
    // The read order differs from the ROI order, and the positions and texts are chosen so that
    // sorting changes the sequence visibly.
    r.codes = {code(27, "QR-9", 300, 50, 2), code(26, "DM5", 200, 60, 1), code(1, "C128-1", 50, 150, 1)};
    RoiGeometry roi;
    // ROI 3 has no read, which is what the ROI completion case needs.
    r.codeRois = {{1, roi}, {2, roi}, {3, roi}};
    return r;
}

// One table row: the settings and the exact bytes expected. An empty optional means that nothing
// is sent, which is not the same as sending an empty message.
struct Case {
    const char* name;
    OutputFormatSettings format;
    ResultProcessing processing;
    bool empty; // the cycle read nothing
    std::optional<std::string> bytes;
};

OutputFormatSettings content(const std::string& text)
{
    OutputFormatSettings f;
    f.content = text;
    return f;
}

// Runs a case through both steps: prepareEntries applies the result processing and formatMessage
// writes the text. The cycle is built anew for each case, so clearing its codes does not affect
// the next one.
std::optional<std::string> send(const Case& c)
{
    CycleReport r = cycle();
    if (c.empty)
        r.codes.clear();
    return formatMessage(r, prepareEntries(r, c.processing), c.format, c.processing.completion);
}

TEST(OutputFormat, TokensInsertsAndEmptyResults)
{
    OutputFormatSettings inserts = content("<Code*String>");
    inserts.startInsert = "<";
    inserts.endInsert = ">";
    inserts.endEnter = inserts.endLineFeed = true;
    OutputFormatSettings hex = content("<TriggerSN>");
    hex.hexInserts = true;
    // Hex inserts are given as pairs of digits in either case: "0d0A" becomes CR LF.
    hex.startInsert = "02";
    hex.endInsert = "0d0A";
    // Copied from the valid settings, so the end insert still works and the expected output keeps
    // its CR LF while the bad start insert adds nothing.
    OutputFormatSettings badHex = hex;
    badHex.startInsert = "0G";
    OutputFormatSettings emptySent = content("<Code*String>");
    emptySent.sendEmpty = true;
    emptySent.endLineFeed = true;
    ResultProcessing failed;
    failed.completion = "failed";

    // Content with a code token is written once per code and joined by commas; content without one
    // is written once. Some expected strings are split after \x02 because a hex escape takes in
    // all hex digits that follow: "\x02DM5" would read the D as part of the number.
    const Case cases[] = {
        {"factory format, ROIs ascending", content(""), {}, false, "DM5,C128-1,QR-9"},
        {"per code",
         content("[<Code*Type>|<Code*String>|<Code*RoiNum>]"),
         {},
         false,
         "[DataMatrix|DM5|1],[Code 128|C128-1|1],[QR Code|QR-9|2]"},
        {"code details",
         content("<Code*PPM> <Code*OverallQuality> <Code*Score> <Code*Orientation>"),
         {},
         false,
         "2.50 A 96 0,2.50 A 96 0,2.50 A 96 0"},
        {"geometry",
         content("<Code*CenterPoint><Code*Points>"),
         {},
         false,
         "(200,60)(210,70)(190,70)(190,50)(210,50),(50,150)(60,160)(40,160)(40,140)(60,140),"
         "(300,50)(310,60)(290,60)(290,40)(310,40)"},
        {"cycle tokens",
         content("<TriggerSN>/<ImageSN>/<ParamGroupSN>/<TriggerTime>"),
         {},
         false,
         "12/7/2/2024-03-05 14:07:09.042"},
        {"cost times",
         content("<CaptureCostTime>+<DetectCostTime>+<AlgorithmCostTime>=<RecognizeTime>"),
         {},
         false,
         "4+3+8=15"},
        {"semiconductor tokens",
         content("<Programme*Results> <Image*Name> <ParameterGroup*Num>"),
         {},
         false,
         "OK Image7 2"},
        {"byte tokens and line ends",
         content("<0X02><Code*String><0X03><Carriage*Return><Line*Feed>"),
         {},
         false,
         "\x02"
         "DM5\x03\r\n,\x02"
         "C128-1\x03\r\n,\x02QR-9\x03\r\n"},
        {"not a byte token", content("<0x41><0X4><0XZZ>"), {}, false, "<0x41><0X4><0XZZ>"},
        {"unknown tokens stay text", content("<code*string><Nothing>"), {}, false, "<code*string><Nothing>"},
        {"plain inserts with CR LF", inserts, {}, false, "<DM5,C128-1,QR-9>\r\n"},
        {"hex inserts",
         hex,
         {},
         false,
         "\x02"
         "12\r\n"},
        {"a hex insert that is not hex sends nothing of itself", badHex, {}, false, "12\r\n"},
        {"empty result not sent", content("<Code*String>"), {}, true, std::nullopt},
        {"empty result sent", emptySent, {}, true, "\n"},
        {"empty result completed", content("<Code*String>"), failed, true, "failed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(send(c), c.bytes);
    }
}

TEST(OutputFormat, CompletionSortAndFilters)
{
    // Builds settings with "NR" as completion text and then applies the change. The text is set
    // first, so a change may still replace it.
    const auto processing = [](auto change) {
        ResultProcessing p;
        p.completion = "NR";
        change(p);
        return p;
    };
    // Switches the string filter on and hands the change just the filter part. A filter that
    // rejects every read leaves an empty result, which is sent as "NR".
    const auto filter = [&](auto change) {
        return processing([&](ResultProcessing& p) {
            p.filter.active = true;
            change(p.filter);
        });
    };
    const OutputFormatSettings f = content("<Code*String>");
    // The sort rules come in pairs, even for ascending and odd for descending: ROI, centre X,
    // centre Y, value. Reads in the same ROI keep their read order in both directions, so DM5
    // stays before C128-1.
    const Case cases[] = {
        {"ROI completion", f, processing([](ResultProcessing& p) { p.completionMode = 1; }), false,
         "DM5,C128-1,QR-9,NR"},
        {"decode count completion", f, processing([](ResultProcessing& p) {
             // Mode 2 fills up to the expected count: 3 reads of 5 expected add two "NR".
             p.completionMode = 2;
             p.expectedCount = 5;
         }),
         false, "DM5,C128-1,QR-9,NR,NR"},
        {"decode count NG completion", f, processing([](ResultProcessing& p) {
             // Mode 3 does not fill up. With 3 reads of 4 expected, the reads are dropped and a
             // single "NR" is sent.
             p.completionMode = 3;
             p.expectedCount = 4;
         }),
         false, "NR"},
        {"decode count NG completion, enough", f, processing([](ResultProcessing& p) {
             // Exactly the expected count is enough, so the reads go out unchanged.
             p.completionMode = 3;
             p.expectedCount = 3;
         }),
         false, "DM5,C128-1,QR-9"},
        {"ROI descending", f, processing([](ResultProcessing& p) { p.sortRule = 1; }), false, "QR-9,DM5,C128-1"},
        {"ROI ascending keeps the read order within a ROI", f, processing([](ResultProcessing& p) { p.sortRule = 0; }),
         false, "DM5,C128-1,QR-9"},
        {"centre X ascending", f, processing([](ResultProcessing& p) { p.sortRule = 2; }), false, "C128-1,DM5,QR-9"},
        {"centre X descending", f, processing([](ResultProcessing& p) { p.sortRule = 3; }), false, "QR-9,DM5,C128-1"},
        {"centre Y ascending", f, processing([](ResultProcessing& p) { p.sortRule = 4; }), false, "QR-9,DM5,C128-1"},
        {"centre Y descending", f, processing([](ResultProcessing& p) { p.sortRule = 5; }), false, "C128-1,DM5,QR-9"},
        {"value ascending", f, processing([](ResultProcessing& p) { p.sortRule = 6; }), false, "C128-1,DM5,QR-9"},
        {"value descending", f, processing([](ResultProcessing& p) { p.sortRule = 7; }), false, "QR-9,DM5,C128-1"},
        {"filter: starts with", f, filter([](StringFilter& s) { s.startWith = "dm"; }), false, "DM5"},
        {"filter: starts with, case", f, filter([](StringFilter& s) {
             s.startWith = "dm";
             s.caseSensitive = true;
         }),
         false, "NR"},
        {"filter: ends with", f, filter([](StringFilter& s) { s.endWith = "-1"; }), false, "C128-1"},
        {"filter: contains", f, filter([](StringFilter& s) { s.contains = "R-"; }), false, "QR-9"},
        {"filter: not contains", f, filter([](StringFilter& s) { s.notContains = "-"; }), false, "DM5"},
        {"filter: length", f, filter([](StringFilter& s) {
             // Both limits are inclusive: with 4 and 4 the four characters of "QR-9" pass, while
             // DM5 has 3 and C128-1 has 6.
             s.minLength = 4;
             s.maxLength = 4;
         }),
         false, "QR-9"},
        {"filter: only letters and digits", f, filter([](StringFilter& s) {
             // Together the two flags allow letters as well as digits. DM5 passes, and the hyphen
             // excludes the other two.
             s.onlyLetter = true;
             s.onlyNumber = true;
         }),
         false, "DM5"},
        {"filter: value range holds numbers only", f, filter([](StringFilter& s) {
             // None of the three texts is a number, so a value range rejects them all, whatever
             // digits they contain.
             s.minValue = 1;
             s.maxValue = 10;
         }),
         false, "NR"},
        {"filter: inactive rule", f, processing([](ResultProcessing& p) {
             p.filter.active = false;
             p.filter.contains = "nothing";
         }),
         false, "DM5,C128-1,QR-9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(send(c), c.bytes);
    }

    // A value range over numeric codes; the in-frame repeat filter.
    CycleReport r = cycle();
    // Two equal reads in image 1, a third in image 2 and a different code in image 2. The frame
    // field is the same in all four, so the image number is what sets them apart.
    r.codes = {code(1, "0042", 0, 0, 1, 1), code(1, "0042", 0, 0, 1, 1), code(1, "0042", 0, 0, 1, 2),
               code(1, "1000", 0, 0, 1, 2)};
    ResultProcessing p;
    EXPECT_EQ(formatMessage(r, prepareEntries(r, p), f, ""), "0042,0042,0042,1000");
    p.innerFrameRepeat = true;
    // One of the two equal reads of image 1 is dropped, while the read of the same code in image 2
    // stays.
    EXPECT_EQ(formatMessage(r, prepareEntries(r, p), f, ""), "0042,0042,1000") << "once per frame";
    p.filter.active = true;
    p.filter.minValue = 10;
    p.filter.maxValue = 100;
    // "0042" is compared as 42 and lies between 10 and 100, but is sent with its leading zeros.
    // 1000 is outside. The repeat filter is still on, so two remain of three.
    EXPECT_EQ(formatMessage(r, prepareEntries(r, p), f, ""), "0042,0042");
}

TEST(OutputFormat, ReaderTimeAndTypeNames)
{
    EXPECT_EQ(formatReaderTime(0), "1970-01-01 00:00:00.000");
    // One millisecond before 1970 has to round down to the previous second and show 999 ms;
    // division that rounds towards zero would give second 0.
    EXPECT_EQ(formatReaderTime(-1), "1969-12-31 23:59:59.999");
    EXPECT_EQ(formatReaderTime(4102444800123), "2100-01-01 00:00:00.123");
    // The ends of the 64 bits are written as they are, rounded down, where reckoning them overflowed.
    EXPECT_EQ(formatReaderTime(INT64_MIN), "-292275055-05-16 16:47:04.192");
    EXPECT_EQ(formatReaderTime(INT64_MAX), "292278994-08-17 07:12:55.807");
    EXPECT_EQ(codeTypeName(0), "Code 39");
    EXPECT_EQ(codeTypeName(35), "OCR");
    // A type number without a name gives an empty string.
    EXPECT_EQ(codeTypeName(23), "");
}

} // namespace
