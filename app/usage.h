// The usage text, printed when a start names no test.
#pragma once

void PrintUsage();
