// The simulated disk's write cache. A write the program makes (a file through
// os::File, a registry value) is visible to every process at once, as the
// system's cache serves reads, but reaches the device only when it is
// flushed, when it has been cached for kLazyWriteMs of virtual time (the
// lazy writer, also the registry's lazy flush), or when the machine shuts
// down cleanly; a power loss drops it.
//
// The cache belongs to the machine, not to a process: its journal remembers,
// for every host file with cached changes, what the device holds of it
// (whether it existed, its size, and a copy of its content once a change went
// below that size), so that a power loss can put the file back as the device
// has it. The copies are in write_cache/ in the machine directory; so is the
// journal of a folder machine, for the processes that come after, while a
// machine in memory keeps its journal only as this process's structure.
#pragma once

#include <cstdint>
#include <string>

namespace sim {

constexpr uint64_t kLazyWriteMs = 5000;

// Called before a change to a host file of the simulated disk: an append at
// its end, or a change that truncates or overwrites bytes it holds.
void CacheBeforeAppend(const std::string& hostPath);
void CacheBeforeOverwrite(const std::string& hostPath);

// The file's cached changes reach the device (File::Flush).
void FlushCachedFile(const std::string& hostPath);
// Every cached file under a folder reaches the device (RegFlushKey writes
// out the whole hive).
void FlushCachedFolder(const std::string& hostFolder);
// A removed file or folder: the removal is on the device at once, and
// nothing cached under it comes back.
void ForgetCachedFolder(const std::string& hostPath);

// The lazy writer: what has been cached for kLazyWriteMs reaches the device.
void WriteOutDueCache();
// A clean shutdown or restart: everything reaches the device.
void WriteOutCache();
// A power loss: every cached change is lost, files go back to what the
// device holds.
void LoseCache();

// Host paths with cached changes, for tests.
bool IsCached(const std::string& hostPath);

}  // namespace sim
