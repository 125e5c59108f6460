// The summary of a connected-standby run: its length and, with a battery,
// what it consumed.
#pragma once

#include <cstdint>

void PrintRunSummary(uint32_t remainingBefore, uint32_t remainingAfter, uint32_t fullCharge,
                     int32_t seconds);
