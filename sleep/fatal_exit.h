// The end of a sleep test that cannot go on.
#pragma once

// Sets the normal colour, closes the log, cleans up the test (AbortTest)
// and ends the process with exit code -1.
[[noreturn]] void EndTestFatally();
