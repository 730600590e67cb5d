#pragma once

#include <lxviewercore/IDevice.h>

namespace devicepage {

// What the main window needs of a reader before it builds the reader's page.
struct PageStart {
    bool runOnConnect = false; // false when it cannot be read
};

// Reads, on the caller's thread, the features a new device page reads while it is built, and the reader's
// "RunOnConnect". Called on a worker: a reader that stops answering right after its open holds that worker for as
// long as its reads take to be given up, never the window; and the page is built only once the reader has had its
// chance to answer, which it then does at once.
PageStart readPageStart(Device* device);

} // namespace devicepage
