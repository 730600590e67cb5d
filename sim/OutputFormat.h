#pragma once

#include "CaptureControl.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vykreadersim {

// One of the reader's eight output formats (EditFormat_NN_Content and its insert settings).
struct OutputFormatSettings {
    std::string content;      // literal text and tokens
    bool hexInserts = false;  // EditInsert_NN_TextType 1: the insert texts are hexadecimal digits
    std::string startInsert;  // EditInsert_NN_StartContent
    std::string endInsert;    // EditInsert_NN_EndContent
    bool endEnter = false;    // EditInsert_NN_EndEnter: CR after the end insert
    bool endLineFeed = false; // EditInsert_NN_EndLineFeed: LF after that
    bool sendEmpty = false;   // EditSend_NN_EmptyEnable: a cycle with nothing to report still sends the inserts
};

// The normal rule of the string filter (FilterRule 0). Zero bounds and empty texts do not filter.
struct StringFilter {
    bool active = false; // FilterRule is the normal rule
    bool onlyNumber = false, onlyLetter = false;
    int64_t minLength = 0, maxLength = 0;
    int64_t minValue = 0, maxValue = 0;
    bool caseSensitive = false;
    std::string startWith, endWith, contains, notContains;
};

// How the codes of a cycle become the entries of a message.
struct ResultProcessing {
    int sortRule = 0;              // EditSortRule 0..7
    int completionMode = 0;        // EditUnreadCompletionMode: unread, ROI unread, decode count, decode count NG
    std::string completion;        // EditUnreadCompletionContent
    uint32_t expectedCount = 0;    // the decode count of the stop conditions (completion modes 2 and 3)
    bool innerFrameRepeat = false; // FilterRepeatedInnerFrameEnable: a text read twice in one frame counts once
    StringFilter filter;
};

// One entry of a message: a code, or the completion text standing for a code that was not read.
struct OutputEntry {
    const CodeRead* code = nullptr; // null: completion
};

// The symbology's display name of a code-type id ("QR Code", "DataMatrix", ...; empty for an unknown id).
std::string codeTypeName(uint64_t codeType);

// Whether a text passes the string filter.
bool passesFilter(std::string_view text, const StringFilter& filter);
// The codes of a cycle that go out, in order, with the completion entries.
std::vector<OutputEntry> prepareEntries(const CycleReport& report, const ResultProcessing& processing);
// The bytes a channel sends for the cycle in this format; none when there is nothing to send (no entry and empty
// results not sent).
std::optional<std::string> formatMessage(const CycleReport& report, const std::vector<OutputEntry>& entries,
                                         const OutputFormatSettings& format, const std::string& completion);
// The reader's clock as text, "yyyy-MM-dd hh:mm:ss.zzz".
std::string formatReaderTime(int64_t ms);

} // namespace vykreadersim
