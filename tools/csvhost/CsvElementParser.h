#pragma once

#include "CsvClientConfig.h"

#include <QString>

namespace csvhost {

// Readers of the two elements of the CSV push. Each value is the `value` attribute of its child element (element
// text is never read); of several children of one name the first counts; a missing child or attribute gives the
// empty text. A list (KeyName, SendText) takes the `value` of each child element in order, and an empty text for
// each comment or other non-blank node between them. A document type declaration ends the reading: nothing is
// expanded from it.
//
// What was read before an error stays in the result; the return value says whether the element was found and
// read to its end without error.

// Fills SN, Status, csvFilePath, Isdate, csvFileName, SendCondition, KeyName and SendText of `record` (each of them,
// also when missing); Status and Isdate are true for a non-zero decimal number only.
bool parseCsvInfo(const QString& text, CsvClientConfig& record);

// The KeyName and SendText lists of a csvData element.
bool parseCsvData(const QString& text, CsvRecord& record);

} // namespace csvhost
