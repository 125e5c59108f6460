// The state key that carries a reboot or S5 test across restarts.
#pragma once

#include <cstdint>

#include "core/test_config.h"
#include "os/registry.h"

// Writes the configuration, the test count and the log's name; a value that
// cannot be written is reported and the others are still written.
void SaveTestState(const TestConfig& config, int32_t testCount);

// The reboot test of a run that goes on with an S5 test is complete: its
// saved state becomes the S5 test's, its first restart asked for at now (a
// system-time FILETIME), with no moment in which a power loss leaves the run
// without a test to resume. The key holds the S5 test's settings already
// (the run's whole configuration is saved), so the hand-over writes only the
// request, the kind and the counts, the boot count last.
void HandOverToS5Test(uint64_t now);

// True when a complete, sound state was read and the boots counted since the
// test began match testCount. testCount is set as soon as "TestCount" is
// read. When the counts differ the test is cleaned up and the process ends
// fatally (EndTestFatally).
bool LoadTestState(TestConfig* config, int32_t* testCount);

// True when the state key is there, complete or not.
bool TestStateKeyExists();

// Deletes the state key in both registry views; 1 when every deletion tried
// succeeded.
int32_t DeleteTestState();

// Under HKEY_LOCAL_MACHINE in the native view, elsewhere with full access.
// The key is closed again before returning.
int32_t OpenOrCreateKey(os::RegRoot root, const wchar_t* path);
// Sets one value of an existing key; 1 when the key opened and the value was
// set.
int32_t SetKeyValue(os::RegRoot root, const wchar_t* path, const wchar_t* name, uint32_t type,
                    const void* data, uint32_t size);
