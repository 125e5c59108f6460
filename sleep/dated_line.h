// The date and time that the scenario lines carry in their own text.
#pragma once

#include <string>

// "%.4d-%.2d-%.2d %.2d:%.2d:%.2d" of the local time, for example
// "2014-06-30 09:30:05"; the lines put a tab after it.
std::string DateTimeStamp();
