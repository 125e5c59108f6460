// The verdict of a standby from pwrtest's result file, when the platform's
// counters are not used.
#pragma once

#include <cstdint>
#include <string>

// pwrtestlog.xml in the program directory, where pwrtest runs.
std::wstring PwrtestResultPath();

// Stores the SuccessCount of the first line that holds both the state
// element of index 3 and the count, and returns 1 when it is non-zero.
// Without such a line the count is left as it was and the result is 0.
int32_t ReadPwrtestResult(int32_t* successCount);
