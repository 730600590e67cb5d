#pragma once

#include <QString>

namespace LxViewer {

// Shows `filePath` selected in the desktop's file manager (org.freedesktop.FileManager1.ShowItems on the session
// bus); where no file manager answers, opens the file's folder with the desktop's handler for folders. The path
// travels as a message argument or a URL, never through a shell. Returns at once; the outcome is not reported.
void revealInFileManager(const QString& filePath);

} // namespace LxViewer
