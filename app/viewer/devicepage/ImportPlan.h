#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

// What the image import sends to a reader, decided before any connection.
namespace importplan {

// Bytes the upload may use: the reader's free megabytes less a reserve of 2048 MB; none when below the reserve.
std::optional<std::int64_t> budget(std::int64_t diskFreeMb);

// Absolute paths of the image files directly in `folder` (png, jpg, jpeg, bmp, in the listing's order) whose
// pixel size is width x height. Only each file's header is read: a huge or broken file costs nothing.
QStringList candidates(const QString& folder, int width, int height);

// Whether a local file name may become a remote name inside the reader's image folder as it is.
bool isSafeRemoteName(const QString& name);

} // namespace importplan
