#pragma once

namespace LxViewer {

class CoreEventBus;

// The event bus while it exists (null before its first use and after its destruction at process exit), for
// events that are destroyed late and must not call into a bus that is gone.
CoreEventBus* liveEventBus();

} // namespace LxViewer
