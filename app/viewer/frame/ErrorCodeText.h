#pragma once

#include <QString>

// The text of a reader's error code: its entry in the translation context "ErrorCode" (source text: the code in
// decimal), or "ErrorCode:<code>" when the language has none.
QString errorCodeText(qint64 code);
