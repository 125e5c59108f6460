// Placeholder until the ACPI control device is built.
#include "platform/wake_support.h"

int32_t QueryWakeSupport() { return 0; }
