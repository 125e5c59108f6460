// The end of a sleep test that cannot go on.
#pragma once

// The console's colour is set back first: the cycle may stop in the middle
// of a red report. Then the test ends as every fatal error ends it.
[[noreturn]] void EndCycleFatally();
