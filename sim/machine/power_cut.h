// Power losses injected at a write, to prove that what the program flushed
// survives a hard reset at any moment. Every write the program makes counts:
// each os::File::Write and each registry value set or key delete.
#pragma once

#include <string>

namespace sim {

// Setting: the power fails during the write this many writes from now (1:
// the next one). Empty or missing: never.
constexpr const char* kPowerLossSetting = "power_loss_after_writes";
// Setting: when present, the number of writes made since it was set to 0.
constexpr const char* kWriteCountSetting = "writes_counted";

// Counts a write that is about to be made; true when the power fails during
// it. The caller then carries out the part of it that reaches the disk and
// calls LosePowerDuringWrite.
bool CountWrite();

// The write at the cut is torn. A file write: its first half, and the
// file's earlier cached writes, reached the disk, as the lazy writer was
// carrying the file out when the power failed (tornHostPath names it). A
// registry value: the registry's own log recovery drops the half-written
// value, so it keeps what the disk held (tornHostPath empty). Every other
// cached write is lost.
[[noreturn]] void LosePowerDuringWrite(const std::string& tornHostPath);

}  // namespace sim
