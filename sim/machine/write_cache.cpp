#include "sim/machine/write_cache.h"

#include <cstdio>
#include <functional>
#include <map>
#include <mutex>
#include <sstream>
#include <string_view>

#include "sim/machine/clock.h"
#include "sim/machine/directory.h"
#include "sim/machine/host_files.h"
#include "sim/machine/machine_store.h"
#include "sim/machine/path_order.h"

namespace sim {
namespace {

// What the device holds of a file with cached changes.
struct Entry {
  uint64_t sinceMs = 0;     // when its first cached change was made
  bool existed = false;     // the device has the file at all
  uint64_t deviceSize = 0;  // its size on the device
  bool hasCopy = false;     // its device content is kept in a copy
};

using Journal = std::map<std::string, Entry, PathLess>;  // by path below the machine directory

std::recursive_mutex cacheMutex;

std::string CacheFolder() { return Directory() + "/write_cache"; }
std::string JournalPath() { return CacheFolder() + "/journal"; }

std::string CopyPath(std::string_view relative) {
  char name[32];
  std::snprintf(name, sizeof name, "/copy-%016zx", std::hash<std::string_view>()(relative));
  return CacheFolder() + name;
}

// The machine's files are named below its directory, so that the journal
// holds no host-specific prefix.
std::string_view Relative(std::string_view hostPath) {
  const std::string& directory = Directory();
  if (hostPath.size() > directory.size() && hostPath[directory.size()] == '/' &&
      hostPath.compare(0, directory.size(), directory) == 0) {
    return hostPath.substr(directory.size() + 1);
  }
  return hostPath;
}

std::string Absolute(const std::string& relative) { return Directory() + "/" + relative; }

// The journal as this process holds it, for the store's generation it was
// read in. Within one generation only this process changes the machine, so
// the structure is the journal: a write neither parses nor formats text.
struct HeldJournal {
  uint64_t generation = 0;  // no generation: read it
  Journal journal;
};

HeldJournal& Held() {
  static HeldJournal* held = new HeldJournal;
  return *held;
}

// Each line: since existed deviceSize hasCopy path (the path last: it may
// hold spaces).
Journal Parse(const std::string& text) {
  Journal journal;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream in(line);
    Entry entry;
    int existed = 0, hasCopy = 0;
    std::string path;
    if (!(in >> entry.sinceMs >> existed >> entry.deviceSize >> hasCopy)) continue;
    in.get();
    std::getline(in, path);
    if (path.empty()) continue;
    entry.existed = existed != 0;
    entry.hasCopy = hasCopy != 0;
    journal[path] = entry;
  }
  return journal;
}

// The journal, read from the machine when the store started again since.
Journal& Current() {
  HeldJournal& held = Held();
  const uint64_t generation = StoreGeneration();
  if (held.generation != generation) {
    std::string text;
    held.journal = ReadHostFile(JournalPath(), &text) ? Parse(text) : Journal();
    held.generation = generation;
  }
  return held.journal;
}

// A change to the journal reaches the machine's file, for the processes
// after this one; a machine in memory has none.
void Save(const Journal& journal) {
  if (!MachineIsInFolder()) return;
  if (journal.empty()) {
    RemoveHostFile(JournalPath());
    return;
  }
  std::string text;
  for (const auto& [path, entry] : journal) {
    text += std::to_string(entry.sinceMs) + (entry.existed ? " 1 " : " 0 ") +
            std::to_string(entry.deviceSize) + (entry.hasCopy ? " 1 " : " 0 ") + path + '\n';
  }
  MakeDirectories(CacheFolder());
  WriteHostFileAtomically(JournalPath(), text);
}

// The file reaches the device: nothing to put back any more.
void Settle(Journal* journal, Journal::iterator at) {
  if (at->second.hasCopy) RemoveHostFile(CopyPath(at->first));
  journal->erase(at);
}

// The file as the device holds it.
void PutBack(const std::string& relative, const Entry& entry) {
  const std::string host = Absolute(relative);
  if (!entry.existed) {
    RemoveHostFile(host);
    return;
  }
  if (entry.hasCopy) {
    std::string content;
    if (ReadHostFile(CopyPath(relative), &content)) WriteHostFileAtomically(host, content);
    return;
  }
  if (!TruncateHostFile(host, entry.deviceSize)) WriteHostFileAtomically(host, "");
}

void Remember(const std::string& hostPath, bool overwrite) {
  std::lock_guard<std::recursive_mutex> lock(cacheMutex);
  WriteOutDueCache();
  Journal& journal = Current();
  const std::string_view relative = Relative(hostPath);
  auto found = journal.find(relative);
  if (found != journal.end() && (found->second.hasCopy || !overwrite)) return;
  bool changed = false;
  if (found == journal.end()) {
    Entry entry;
    entry.sinceMs = NowMs();
    entry.existed = HostFileSize(hostPath, &entry.deviceSize);
    found = journal.emplace(std::string(relative), entry).first;
    changed = true;
  }
  Entry& entry = found->second;
  // Appends since the entry began lie beyond the device's size: the copy
  // keeps only what the device holds.
  if (overwrite && entry.existed && entry.deviceSize > 0) {
    std::string content;
    ReadHostFile(hostPath, &content);
    content.resize(static_cast<size_t>(entry.deviceSize));
    MakeDirectories(CacheFolder());
    WriteHostFileAtomically(CopyPath(relative), content);
    entry.hasCopy = true;
    changed = true;
  }
  if (changed) Save(journal);
}

template <typename Matches>
void SettleWhere(Matches matches) {
  std::lock_guard<std::recursive_mutex> lock(cacheMutex);
  Journal& journal = Current();
  bool changed = false;
  for (auto at = journal.begin(); at != journal.end();) {
    auto next = std::next(at);
    if (matches(at->first, at->second)) {
      Settle(&journal, at);
      changed = true;
    }
    at = next;
  }
  if (changed) Save(journal);
}

bool Below(std::string_view relative, std::string_view folder) {
  return relative.substr(0, folder.size()) == folder &&
         (relative.size() == folder.size() || relative[folder.size()] == '/');
}

}  // namespace

void CacheBeforeAppend(const std::string& hostPath) { Remember(hostPath, false); }

void CacheBeforeOverwrite(const std::string& hostPath) { Remember(hostPath, true); }

void FlushCachedFile(const std::string& hostPath) {
  const std::string_view relative = Relative(hostPath);
  SettleWhere([&](const std::string& path, const Entry&) { return path == relative; });
}

void FlushCachedFolder(const std::string& hostFolder) {
  const std::string_view folder = Relative(hostFolder);
  SettleWhere([&](const std::string& path, const Entry&) { return Below(path, folder); });
}

void ForgetCachedFolder(const std::string& hostPath) { FlushCachedFolder(hostPath); }

void WriteOutDueCache() {
  std::lock_guard<std::recursive_mutex> lock(cacheMutex);
  if (Current().empty()) return;
  const uint64_t now = NowMs();
  SettleWhere([&](const std::string&, const Entry& entry) {
    return now >= entry.sinceMs + kLazyWriteMs;
  });
}

void WriteOutCache() {
  SettleWhere([](const std::string&, const Entry&) { return true; });
}

void LoseCache() {
  std::lock_guard<std::recursive_mutex> lock(cacheMutex);
  // Putting a file back changes no journal entry: the loop may hold it.
  for (const auto& [path, entry] : Current()) PutBack(path, entry);
  WriteOutCache();
}

bool IsCached(const std::string& hostPath) {
  std::lock_guard<std::recursive_mutex> lock(cacheMutex);
  return Current().count(Relative(hostPath)) != 0;
}

}  // namespace sim
