#pragma once

#include "ChannelPlan.h"
#include "OutputFormat.h"

#include <string>
#include <vector>

namespace vykreadersim {

// The texts of the CSV push to a collector on TCP port 1355: one csvInfo element when the connection is made (where
// and under which name the rows go, which columns), then one csvData element per row. Values travel as `value`
// attributes, XML-escaped.
std::string csvInfoText(const std::string& serial, const CsvInfo& info);
std::string csvDataText(const std::vector<std::string>& keys, const std::vector<std::string>& values);

// The rows of a cycle: one per code that goes out, or one for a cycle without a code; none when the output
// strategy ("OK", "NG") excludes the cycle. Values in the order of `keys`.
std::vector<std::vector<std::string>> csvRows(const CycleReport& report, const std::vector<OutputEntry>& entries,
                                              const CsvInfo& info);

} // namespace vykreadersim
