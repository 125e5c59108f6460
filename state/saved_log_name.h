// The name of the log a reboot or S5 test appends to across its restarts,
// as "LogFileName" of the state key keeps it.
#pragma once

#include "core/log.h"

// present when the key holds the value at all; path only when it is a usable
// path (a string, not empty, short enough for the 260-character buffer).
SavedLogName ReadSavedLogName();
