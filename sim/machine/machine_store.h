// Where the simulated machine's files live (host_files.h). A machine in
// memory serves one process (a fuzz target, a unit test) and is gone with
// it. A machine in a folder serves the boot runner's many processes, one at
// a time: each process loads what it reads from the folder and keeps its
// changes in memory until it hands the machine over (before it starts
// another program of the machine, and at its end), so that a cycle costs no
// file system calls.
#pragma once

#include <cstdint>
#include <string>

namespace sim {

// A new, empty machine in memory; the root of its paths is `root`.
void UseMemoryStore(const std::string& root);
// What the machine in memory holds now is kept as the stock that
// UseStockedMemoryStore copies, so that a new machine (one per fuzz input,
// per unit test) is stocked once per process. False for a folder machine.
bool KeepMemoryStock();
// A new machine in memory as a copy of the stock, if one was kept for this
// root; false (and nothing changed) otherwise.
bool UseStockedMemoryStore(const std::string& root);
// The machine kept in this folder (which must exist).
void UseFolderStore(const std::string& folder);

// This process's changes reach the folder; nothing for a memory machine.
// Also at the process's end.
void HandOverMachine();
// After another process ran on the machine: what this process read of the
// folder is read again.
void TakeOverMachine();

// Whether the machine outlives this process (a folder machine).
bool MachineIsInFolder();

// Changes whenever the store starts again from nothing: another machine, a
// take-over, and after every call of a write-through machine. What a
// process keeps parsed from the machine's files (the write cache's journal,
// the settings) is its own as long as this stays the same, since the
// process is then the only one changing them.
uint64_t StoreGeneration();
// Changes, too, whenever a file or folder comes or goes: what is worked out
// from the machine's names alone (a host path's spelling) holds while this
// stays the same.
uint64_t StoreNamesVersion();

// Every change reaches the folder at once and nothing read stays cached,
// as though every call were a hand-over: for tests of the folder itself.
void WriteThroughMachine(bool on);

}  // namespace sim
