/*
 * Turns the codes read in one cycle into the text message that reports them. prepareEntries drops
 * repeats and codes that fail passesFilter, sorts the rest and may add entries without a code.
 * formatMessage then renders the format text over those entries, replacing the tokens listed in
 * kTokens, and puts the start and end inserts around the result. The entries point into the
 * CycleReport they were made from, so that report must stay alive and its codes unmoved until
 * formatMessage is done.
 */
#include "OutputFormat.h"

#include "CommandMatcher.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <set>

namespace vykreadersim {

namespace {

// The tokens of a format text. Code tokens take their value from one code; the others from the cycle.
enum class Token {
    CodeString,
    CodeType,
    CodePpm,
    CodeQuality,
    RecognizeTime,
    TriggerTime,
    TriggerSn,
    ImageSn,
    CodeRoi,
    GroupSn,
    CaptureCost,
    DetectCost,
    AlgorithmCost,
    CodeScore,
    CodeOrientation,
    CodePoints,
    CodeCenter,
    CarriageReturn,
    LineFeed,
    ProgrammeResults,
    OcrScore,
    ImageName,
    GroupNum,
};

// perCode selects the switch that answers a token: codeToken when true, cycleToken when false. A
// wrong flag would land in the other switch's default and render as nothing. Each text ends in its
// only '>', so no tag is the beginning of another and the order of the table does not affect
// matching.
const struct {
    const char* text;
    Token token;
    bool perCode;
} kTokens[] = {
    {"<Code*String>", Token::CodeString, true},
    {"<Code*Type>", Token::CodeType, true},
    {"<Code*PPM>", Token::CodePpm, true},
    {"<Code*OverallQuality>", Token::CodeQuality, true},
    {"<RecognizeTime>", Token::RecognizeTime, false},
    {"<TriggerTime>", Token::TriggerTime, false},
    {"<TriggerSN>", Token::TriggerSn, false},
    {"<ImageSN>", Token::ImageSn, false},
    {"<Code*RoiNum>", Token::CodeRoi, true},
    {"<ParamGroupSN>", Token::GroupSn, false},
    {"<CaptureCostTime>", Token::CaptureCost, false},
    {"<DetectCostTime>", Token::DetectCost, false},
    {"<AlgorithmCostTime>", Token::AlgorithmCost, false},
    {"<Code*Score>", Token::CodeScore, true},
    {"<Code*Orientation>", Token::CodeOrientation, true},
    {"<Code*Points>", Token::CodePoints, true},
    {"<Code*CenterPoint>", Token::CodeCenter, true},
    {"<Carriage*Return>", Token::CarriageReturn, false},
    {"<Line*Feed>", Token::LineFeed, false},
    {"<Programme*Results>", Token::ProgrammeResults, false},
    {"<OCR*MatchScore>", Token::OcrScore, true},
    {"<Image*Name>", Token::ImageName, false},
    {"<ParameterGroup*Num>", Token::GroupNum, false},
};

// A text of hexadecimal digit pairs as bytes; an insert with anything else sends nothing.
std::string hexBytes(const std::string& text)
{
    std::string out;
    if (text.size() % 2 != 0)
        return out;
    for (std::size_t i = 0; i < text.size(); i += 2) {
        // The first digit is the high half of the byte: "0D" gives h = 0 and l = 13, hence 0x0D. A
        // bad pair also discards the bytes collected before it.
        const int h = hexDigit(text[i]), l = hexDigit(text[i + 1]);
        if (h < 0 || l < 0)
            return {};
        out.push_back(static_cast<char>(h << 4 | l));
    }
    return out;
}

std::string number(double v, int decimals)
{
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

double centreX(const DecodeResult& d)
{
    // The middle of a diagonal, so corners 0 and 2 must be opposite ones: x values of 300 and 100
    // give 200.
    return (d.corners[0][0] + d.corners[2][0]) / 2.0;
}

double centreY(const DecodeResult& d)
{
    return (d.corners[0][1] + d.corners[2][1]) / 2.0;
}

uint32_t score(const DecodeResult& d)
{
    // A fixed score by wear, in step with the quality grade in codeToken: worn codes get 62 and
    // "C", others 96 and "A".
    return d.worn ? 62 : 96;
}

std::string lower(std::string_view s)
{
    std::string out(s);
    // The cast to unsigned char matters for UTF-8 text: bytes above 0x7F could otherwise reach
    // tolower as negative values, which is undefined.
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool allOf(std::string_view s, int (*test)(int))
{
    // True for an empty text, so a caller that needs at least one character must check that
    // itself, as passesFilter does for its value range.
    return std::all_of(s.begin(), s.end(), [&](char c) { return test(static_cast<unsigned char>(c)) != 0; });
}

std::string codeToken(Token token, const CodeRead& read)
{
    const DecodeResult& d = read.code;
    switch (token) {
    case Token::CodeString:
        return d.text;
    case Token::CodeType:
        return codeTypeName(d.codeType);
    case Token::CodePpm:
        return number(d.ppm, 2);
    case Token::CodeQuality:
        return d.worn ? "C" : "A";
    case Token::CodeRoi:
        return std::to_string(d.roi);
    case Token::CodeScore:
    case Token::OcrScore:
        return std::to_string(score(d));
    case Token::CodeOrientation:
        return "0";
    case Token::CodePoints: {
        std::string out;
        for (const auto& c : d.corners)
            out += "(" + number(c[0], 0) + "," + number(c[1], 0) + ")";
        return out;
    }
    case Token::CodeCenter:
        return "(" + number(centreX(d), 0) + "," + number(centreY(d), 0) + ")";
    default:
        return {};
    }
}

std::string cycleToken(Token token, const CycleReport& r)
{
    switch (token) {
    case Token::RecognizeTime:
        // The sum of the three costs that also have tokens of their own: 12, 5 and 3 ms report 20.
        return std::to_string(r.captureMs + r.detectMs + r.algorithmMs);
    case Token::TriggerTime:
        return formatReaderTime(r.triggerTimeMs);
    case Token::TriggerSn:
        return std::to_string(r.triggerNumber);
    case Token::ImageSn:
        return std::to_string(r.lastImage);
    case Token::GroupSn:
    case Token::GroupNum:
        return std::to_string(r.groupNumber);
    case Token::CaptureCost:
        return std::to_string(r.captureMs);
    case Token::DetectCost:
        return std::to_string(r.detectMs);
    case Token::AlgorithmCost:
        return std::to_string(r.algorithmMs);
    case Token::CarriageReturn:
        return "\r";
    case Token::LineFeed:
        return "\n";
    case Token::ProgrammeResults:
        // Looks at the codes of the report itself, not at the entries, so codes dropped by the
        // filter still make this "OK".
        return r.codes.empty() ? "NG" : "OK";
    case Token::ImageName:
        return r.imageName;
    default:
        return {};
    }
}

// Renders the format text once: with `code` for the code tokens (empty when none).
std::string render(const std::string& content, const CycleReport& report, const CodeRead* code)
{
    std::string out;
    for (std::size_t i = 0; i < content.size();) {
        if (content[i] == '<') {
            // A byte: <0X..> with an upper-case X and two hexadecimal digits.
            if (i + 6 <= content.size() && content.compare(i, 3, "<0X") == 0 && content[i + 5] == '>') {
                // "<0X41>" becomes the single byte 0x41 and skips six characters. If either digit
                // is not hexadecimal, the text goes on to the token table and, unmatched there, is
                // copied as it stands.
                const int h = hexDigit(content[i + 3]), l = hexDigit(content[i + 4]);
                if (h >= 0 && l >= 0) {
                    out.push_back(static_cast<char>(h << 4 | l));
                    i += 6;
                    continue;
                }
            }
            bool matched = false;
            for (const auto& t : kTokens) {
                const std::size_t n = std::strlen(t.text);
                // compare cuts the range at the end of the content, so a tag broken off there does
                // not match and is copied literally.
                if (content.compare(i, n, t.text) == 0) {
                    // Values go straight to the output and are not scanned again, so a code whose
                    // text looks like a token cannot trigger a replacement.
                    if (t.perCode)
                        out += code ? codeToken(t.token, *code) : std::string();
                    else
                        out += cycleToken(t.token, report);
                    i += n;
                    matched = true;
                    break;
                }
            }
            if (matched)
                continue;
        }
        // Reached by ordinary characters and by a '<' that starts no known tag. Just one character
        // is taken, so a valid tag directly after a stray '<' is still found.
        out.push_back(content[i++]);
    }
    return out;
}

// Decides in formatMessage between one rendering per cycle and one per entry. It searches the same
// table as render, so a new per-code token needs no change here.
bool hasCodeToken(const std::string& content)
{
    for (const auto& t : kTokens) {
        if (t.perCode && content.find(t.text) != std::string::npos)
            return true;
    }
    return false;
}

} // namespace

std::string codeTypeName(uint64_t codeType)
{
    static const std::map<uint64_t, const char*> kNames = {
        {0, "Code 39"},
        {1, "Code 128"},
        {2, "EAN8"},
        {3, "EAN13"},
        {4, "UPCA"},
        {5, "UPCE"},
        {6, "Code 93"},
        {7, "ITF"},
        {8, "GS1-128"},
        {9, "GS1-DataBar"},
        {10, "GS1-DataBar Expanded"},
        {11, "GS1 DataBar Stacked"},
        {12, "GS1 DataBar Expanded Stacked"},
        {13, "GS1-DataBar Limited"},
        {14, "GS1 DataBar Truncated"},
        {15, "GS1-DataBar Omnidirectional"},
        {16, "Pharmacode"},
        {17, "MSI"},
        {18, "Plessey"},
        {19, "CodaBar"},
        {20, "Industrial 2of5"},
        {21, "Standard 2of5"},
        {22, "Matrix 2of5"},
        {26, "DataMatrix"},
        {27, "QR Code"},
        {28, "PDF417"},
        {29, "MicroQR"},
        {30, "AZTEC"},
        {31, "VeriCode"},
        {32, "MicroPDF417"},
        {35, "OCR"},
    };
    // Ids that are not in the table, such as 23, give an empty name.
    const auto it = kNames.find(codeType);
    return it == kNames.end() ? std::string() : it->second;
}

std::string formatReaderTime(int64_t ms)
{
    // Rounded down, for instants before 1970 too, without reaching past the ends of the 64 bits.
    int64_t whole = ms / 1000;
    // Division truncates towards zero, so negative instants need a borrow: -1 ms gives whole 0 and
    // millis -1, corrected to -1 s and 999, which prints as 1969-12-31 23:59:59.999.
    int millis = static_cast<int>(ms % 1000);
    if (millis < 0) {
        millis += 1000;
        --whole;
    }
    const time_t seconds = static_cast<time_t>(whole);
    tm t{};
    // Broken down as UTC, so the text does not depend on the time zone of the host.
    gmtime_r(&seconds, &t);
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d.%03d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                  t.tm_hour, t.tm_min, t.tm_sec, millis);
    return buf;
}

bool passesFilter(std::string_view text, const StringFilter& f)
{
    if (!f.active)
        return true;
    // With both flags set, a text mixing digits and letters passes, since each character needs to
    // meet only one of them. An empty text passes here and is left to the length check.
    if (f.onlyNumber || f.onlyLetter) {
        const bool ok = std::all_of(text.begin(), text.end(), [&](char c) {
            const auto u = static_cast<unsigned char>(c);
            return (f.onlyNumber && std::isdigit(u)) || (f.onlyLetter && std::isalpha(u));
        });
        if (!ok)
            return false;
    }
    const auto length = static_cast<int64_t>(text.size());
    // Length counts bytes, so a UTF-8 character outside ASCII counts more than once. A maxLength
    // of 0 means no upper limit.
    if (length < f.minLength || (f.maxLength > 0 && length > f.maxLength))
        return false;
    // The range applies once either bound is non-zero, and a maxValue of 0 leaves the top open.
    // Eighteen digits always fit in 64 bits, so stoll below cannot overflow.
    if (f.minValue != 0 || f.maxValue != 0) {
        // A value range holds numbers only.
        if (text.empty() || text.size() > 18 || !allOf(text, ::isdigit))
            return false;
        const int64_t v = std::stoll(std::string(text));
        if (v < f.minValue || (f.maxValue > 0 && v > f.maxValue))
            return false;
    }
    // Text and patterns must go through the same folding, or a pattern with capitals could not
    // match when case is ignored.
    const std::string t = f.caseSensitive ? std::string(text) : lower(text);
    const auto norm = [&](const std::string& s) { return f.caseSensitive ? s : lower(s); };
    // rfind with position 0 tests only the very start of the text, which makes it a prefix check.
    if (!f.startWith.empty() && t.rfind(norm(f.startWith), 0) != 0)
        return false;
    if (!f.endWith.empty()) {
        const std::string e = norm(f.endWith);
        if (t.size() < e.size() || t.compare(t.size() - e.size(), e.size(), e) != 0)
            return false;
    }
    if (!f.contains.empty() && t.find(norm(f.contains)) == std::string::npos)
        return false;
    if (!f.notContains.empty() && t.find(norm(f.notContains)) != std::string::npos)
        return false;
    return true;
}

std::vector<OutputEntry> prepareEntries(const CycleReport& report, const ResultProcessing& p)
{
    std::vector<const CodeRead*> codes;
    std::set<std::pair<uint32_t, std::string>> seen; // (image, text) for the in-frame repeat filter
    for (const CodeRead& c : report.codes) {
        // The pair is recorded before the filter runs, and the first read of a text in an image is
        // the one kept. The same text in another image is not a repeat.
        if (p.innerFrameRepeat && !seen.insert({c.imageNumber, c.code.text}).second)
            continue;
        if (!passesFilter(c.code.text, p.filter))
            continue;
        codes.push_back(&c);
    }
    const auto key = [&](const CodeRead* c) -> double {
        // The rules come in pairs, ascending then descending: 0 and 1 sort by ROI, 2 and 3 by
        // centre x, 4 and 5 by centre y, 6 and 7 by text. From 8 on all keys are 0, which keeps
        // the order of reading.
        switch (p.sortRule / 2) {
        case 0:
            return c->code.roi;
        case 1:
            return centreX(c->code);
        case 2:
            return centreY(c->code);
        default:
            return 0;
        }
    };
    const bool descending = p.sortRule % 2 == 1;
    std::stable_sort(codes.begin(), codes.end(), [&](const CodeRead* a, const CodeRead* b) {
        if (p.sortRule / 2 == 3)
            return descending ? b->code.text < a->code.text : a->code.text < b->code.text;
        // Descending swaps the operands instead of negating the result, because a comparison that
        // is true for equal keys would break stable_sort. Ties keep their reading order both ways.
        return descending ? key(b) < key(a) : key(a) < key(b);
    });

    std::vector<OutputEntry> entries;
    for (const CodeRead* c : codes)
        entries.push_back({c});
    // Without a completion text nothing is filled in, so the list may be empty here; formatMessage
    // then sends a message only if sendEmpty is set.
    if (p.completion.empty())
        return entries;
    switch (p.completionMode) {
    case 0: // nothing read: the completion text stands for the result
        if (entries.empty())
            entries.push_back({});
        break;
    case 1: // each code ROI without a read gets the completion text
        // Fillers go after all the reads, not into the place of their ROI: with ROIs 1, 2 and 3
        // and a read in 2 only, the result is that read and then two fillers. A read removed by
        // the filter leaves its ROI unread.
        for (const auto& entry : report.codeRois) {
            const auto slot = entry.first;
            const bool read =
                std::any_of(codes.begin(), codes.end(), [&](const CodeRead* c) { return c->code.roi == slot; });
            if (!read)
                entries.push_back({});
        }
        if (report.codeRois.empty() && entries.empty())
            entries.push_back({});
        break;
    case 2: // fewer reads than expected: filled up
        // An expected count of 0 is treated as 1. Entries beyond the expected count are kept.
        while (entries.size() < std::max<uint32_t>(1, p.expectedCount))
            entries.push_back({});
        break;
    case 3: // fewer reads than expected: the whole result is the completion text
        // Reads that did succeed are discarded as well: two out of three expected leave a single
        // filler.
        if (entries.size() < std::max<uint32_t>(1, p.expectedCount))
            entries.assign(1, OutputEntry{});
        break;
    default:
        break;
    }
    return entries;
}

std::optional<std::string> formatMessage(const CycleReport& report, const std::vector<OutputEntry>& entries,
                                         const OutputFormatSettings& format, const std::string& completion)
{
    if (entries.empty() && !format.sendEmpty)
        return std::nullopt;
    // A format without a code token is rendered once for the cycle; otherwise once per entry, joined by commas. An
    // empty format text reports the code strings.
    const std::string content = format.content.empty() ? std::string("<Code*String>") : format.content;
    std::string body;
    // The number of entries plays no part here: three codes still give one rendering.
    if (!hasCodeToken(content)) {
        body = render(content, report, nullptr);
    } else {
        for (std::size_t i = 0; i < entries.size(); ++i) {
            if (i > 0)
                body += ",";
            // The completion text replaces the whole rendering of an entry without a code and is
            // not itself searched for tokens.
            body += entries[i].code ? render(content, report, entries[i].code) : completion;
        }
    }
    // The inserts go out even when the body is empty, and as plain text they are copied without
    // token replacement.
    std::string message = format.hexInserts ? hexBytes(format.startInsert) : format.startInsert;
    message += body;
    message += format.hexInserts ? hexBytes(format.endInsert) : format.endInsert;
    // The carriage return has to come before the line feed, so that both settings together end the
    // message with "\r\n".
    if (format.endEnter)
        message += "\r";
    if (format.endLineFeed)
        message += "\n";
    return message;
}

} // namespace vykreadersim
