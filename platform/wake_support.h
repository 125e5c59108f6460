// Whether the platform can wake itself from a timer (the ACPI control
// device answers).
#pragma once

#include <cstdint>

int32_t QueryWakeSupport();
