#pragma once

#include "ChannelPlan.h"
#include "OutputFormat.h"

#include <string>
#include <vector>

namespace vykreadersim {

// The texts of the CSV push to a collector on TCP port 1355: one csvInfo element when the connection is made (where
// and under which name the rows go, which columns) and again whenever what it says changes, then one csvData
// element per row. Values travel as `value` attributes, XML-escaped.
std::string csvInfoText(const std::string& serial, const CsvInfo& info);
// Whether the two say the same in a csvInfo element (the grading switches are not in it).
bool sameCsvInfo(const CsvInfo& a, const CsvInfo& b);
std::string csvDataText(const std::vector<std::string>& keys, const std::vector<std::string>& values);

// The rows of a cycle: one per code that goes out, or one for a cycle without a code; none when the output
// strategy ("OK", "NG") excludes the cycle. Values in the order of `keys`. The quality grade is the overall grade
// of the first grade block of the code's decode display record, as the result table shows it, and empty for a
// code that no switched-on standard graded (the table's "-").
std::vector<std::vector<std::string>> csvRows(const CycleReport& report, const std::vector<OutputEntry>& entries,
                                              const CsvInfo& info);

} // namespace vykreadersim
