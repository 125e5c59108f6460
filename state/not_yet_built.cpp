// Placeholders until the restart scenarios are built.
#include "state/restart_tests.h"

void RunRebootTest(const TestConfig&, int32_t) {}
void RunShutdownTest(const TestConfig&, int32_t) {}
