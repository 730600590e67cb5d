#pragma once

#include <QtGlobal>

// The process-wide item id counter: every draw item, foreground item, run image, shape, text annotation and mask
// of every window takes its id here. Ids are 64-bit end to end and handed out by one atomic counter, so producer
// threads and the GUI thread never get the same id, and no id is ever -1 (the answer "refused").

// The current value, then one more. Starts at 0 when the library is loaded.
qint64 nextItemId();

// Test hook: the next id handed out becomes `next` (to reach the 32-bit limits without billions of items).
void seedItemIdsForTesting(qint64 next);
