#pragma once

#include <QString>

// A device title (address and the reader's own name, which any client of the reader may set) as one folder name:
// separators, NUL, control and reserved characters become "_", and the length is capped at 200 bytes of UTF-8.
// Empty for a title that is empty or names "." or "..", which no series may use.
QString seriesFolderName(const QString& title);

// The folder of a series below `chosen`, named by the title; empty when no safe name results or the path would
// not lie directly under `chosen`.
QString seriesFolderPath(const QString& chosen, const QString& title);
