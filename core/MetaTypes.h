#pragma once

namespace LxViewer {

// Registers the core's meta-types under the names the modules use ("IDevice", "QList<IDevice>", "LoggerType",
// the display records, ...). Idempotent and thread-safe; every service calls it when it is made.
void registerCoreMetaTypes();

} // namespace LxViewer
