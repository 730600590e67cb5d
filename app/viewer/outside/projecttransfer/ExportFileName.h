#pragma once

#include <QString>

// Names of exported project files. The project's name comes from the reader, so it is reduced to one safe file
// name component before it names anything on the PC.
namespace projecttransfer {

// One file name component for the project `name` (the `index`th on the reader), ending in ".lxp": without path
// separators, control characters and the characters \ / : * ? " < > |, without leading and trailing dots and
// spaces, at most 200 UTF-8 bytes before the extension; "Project<index>" when nothing usable is left.
QString exportFileName(const QString& name, int index);

// A path in `folder` for `fileName` that does not exist yet: the name itself, else "<base> (2).lxp",
// "<base> (3).lxp", ...; empty when none is free within 999 tries.
QString freeExportPath(const QString& folder, const QString& fileName);

} // namespace projecttransfer
