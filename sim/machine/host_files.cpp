// The machine's store: every file and folder of the machine as a node in
// memory, by host path. A folder machine fills the nodes from the folder on
// first look (names and sizes, content when read) and writes back only what
// changed: appends as appends, replaced files whole, removals as removals.
#include "sim/machine/host_files.h"

#include <fcntl.h>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <string_view>

#include "sim/machine/machine_store.h"
#include "sim/machine/path_order.h"

namespace sim {
namespace {

enum class Kind { Missing, File, Folder };

struct Node {
  Kind kind = Kind::Missing;
  Kind onDisk = Kind::Missing;  // what the folder holds, as last read or written
  std::string content;
  bool loaded = true;      // a file found in the folder is read on first use
  bool listed = true;      // a folder found in the folder is listed on first use
  uint64_t diskSize = 0;   // the folder's copy holds the content's first diskSize bytes...
  bool rewritten = false;  // ...unless a change reached below them
  bool dirty = false;
  uint64_t lastWriteMs = 0;
  bool stamped = false;  // lastWriteMs is to be set on the folder's copy
};

// Ordered, so that a folder's entries and everything below it are a range;
// looked up by views, so that a parent's path is no new string.
using Nodes = std::map<std::string, Node, PathLess>;

struct Store {
  std::string folder;  // empty: a machine in memory
  bool writeThrough = false;
  Nodes nodes;
  uint64_t generation = 1;
  uint64_t names = 1;  // StoreNamesVersion
  std::string memoryRoot;  // the root of a machine in memory
  std::string stockRoot;   // the root the stock was kept for; empty: none
  Nodes stock;
};

std::recursive_mutex storeMutex;

Store& TheStore() {
  // Never destroyed: the hand-over at the process's end still needs it.
  static Store* store = new Store;
  return *store;
}

bool InFolder() { return !TheStore().folder.empty(); }

void Forget() {
  TheStore().nodes.clear();
  ++TheStore().generation;
  ++TheStore().names;
}

std::string_view ParentOf(std::string_view path) {
  size_t slash = path.rfind('/');
  return slash == std::string_view::npos || slash == 0 ? "/" : path.substr(0, slash);
}

Node Stat(const std::string& path) {
  Node node;
  struct stat info;
  if (stat(path.c_str(), &info) != 0) return node;
  if (S_ISDIR(info.st_mode)) {
    node.kind = node.onDisk = Kind::Folder;
    node.listed = false;
  } else if (S_ISREG(info.st_mode)) {
    node.kind = node.onDisk = Kind::File;
    node.loaded = false;
    node.diskSize = static_cast<uint64_t>(info.st_size);
    node.lastWriteMs = static_cast<uint64_t>(info.st_mtim.tv_sec) * 1000 +
                       static_cast<uint64_t>(info.st_mtim.tv_nsec) / 1000000;
  }
  return node;
}

// The node of a path; a machine in memory has none for what does not exist,
// a folder machine remembers that too.
Node* Find(std::string_view path) {
  // "a/b/" names the folder "a/b".
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  auto& nodes = TheStore().nodes;
  auto found = nodes.find(path);
  if (found != nodes.end()) return &found->second;
  if (!InFolder()) return nullptr;
  std::string name(path);
  Node node = Stat(name);
  return &nodes.emplace(std::move(name), std::move(node)).first->second;
}

Node& Make(const std::string& path) {
  Node* node = Find(path);
  return node != nullptr ? *node : TheStore().nodes[path];
}

Node* FindFile(const std::string& path) {
  Node* node = Find(path);
  return node != nullptr && node->kind == Kind::File ? node : nullptr;
}

bool FolderExists(std::string_view path) {
  Node* node = Find(path);
  return node != nullptr && node->kind == Kind::Folder;
}

void Load(const std::string& path, Node* node) {
  if (node->loaded) return;
  node->loaded = true;
  node->content.clear();
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  char buffer[65536];
  for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) > 0;) {
    node->content.append(buffer, static_cast<size_t>(got));
  }
  ::close(fd);
  node->diskSize = node->content.size();
}

void MarkChanged(Node* node, uint64_t from) {
  node->dirty = true;
  if (from < node->diskSize) node->rewritten = true;
}

// Whatever comes at this path next is written whole.
void Remove(Node* node) {
  if (node->kind != Kind::Missing) ++TheStore().names;
  node->kind = Kind::Missing;
  node->content.clear();
  node->loaded = true;
  node->rewritten = true;
}

// A folder's entries in the folder become nodes.
void List(const std::string& path, Node* folder) {
  if (folder->listed) return;
  folder->listed = true;
  DIR* listing = opendir(path.c_str());
  if (listing == nullptr) return;
  while (dirent* entry = readdir(listing)) {
    if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) {
      Find(path + "/" + entry->d_name);
    }
  }
  closedir(listing);
}

// Calls visit(name, node) for each entry of a listed folder that exists.
// Entries deeper down are skipped a whole subfolder at a time: every path
// below "a/b" sorts before "a/b0", '0' following '/'.
template <typename Visit>
void ForEachEntry(const std::string& path, Visit visit) {
  auto& nodes = TheStore().nodes;
  const std::string prefix = path + "/";
  for (auto at = nodes.lower_bound(prefix);
       at != nodes.end() && at->first.compare(0, prefix.size(), prefix) == 0;) {
    size_t slash = at->first.find('/', prefix.size());
    if (slash != std::string::npos) {
      at = nodes.lower_bound(at->first.substr(0, slash) + "0");
      continue;
    }
    if (at->second.kind != Kind::Missing) visit(at->first.substr(prefix.size()), at->second);
    ++at;
  }
}

// Every file and folder below a folder is a node, every file read.
void LoadTree(const std::string& path) {
  Node* node = Find(path);
  if (node == nullptr) return;
  if (node->kind == Kind::File) Load(path, node);
  if (node->kind != Kind::Folder) return;
  List(path, node);
  std::vector<std::string> entries;
  ForEachEntry(path, [&](const std::string& name, Node&) { entries.push_back(name); });
  for (const std::string& name : entries) LoadTree(path + "/" + name);
}

// Appends with O_APPEND; a file replaced whole is written over in place and
// cut only when it shrank, since emptying it first (O_TRUNC, or a rename
// over it) makes the file system write it out at once.
void WriteWhole(const std::string& path, const std::string& content, int flags) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | flags, 0644);
  if (fd < 0) return;
  struct stat info;
  if (!(flags & O_APPEND) && ::fstat(fd, &info) == 0 &&
      static_cast<uint64_t>(info.st_size) > content.size()) {
    if (::ftruncate(fd, static_cast<off_t>(content.size())) != 0) {
      ::close(fd);
      return;
    }
  }
  const char* data = content.data();
  for (size_t left = content.size(); left > 0;) {
    ssize_t written = ::write(fd, data, left);
    if (written <= 0) break;
    data += written;
    left -= static_cast<size_t>(written);
  }
  ::close(fd);
}

// What the folder holds where it differs from the nodes goes first, deepest
// first; then folders are made and files written, parents first.
void WriteBack() {
  auto& nodes = TheStore().nodes;
  for (auto at = nodes.rbegin(); at != nodes.rend(); ++at) {
    Node& node = at->second;
    if (node.onDisk == Kind::Missing || node.onDisk == node.kind) continue;
    std::error_code ignored;
    std::filesystem::remove_all(at->first, ignored);
    node.onDisk = Kind::Missing;
  }
  for (auto& [path, node] : nodes) {
    if (node.kind == Kind::Folder && node.onDisk != Kind::Folder) {
      ::mkdir(path.c_str(), 0755);
      node.onDisk = Kind::Folder;
    }
    if (node.kind != Kind::File) continue;
    if (!node.dirty && node.onDisk == Kind::File) {
      if (!node.stamped) continue;
      node.dirty = true;  // written again only to carry the stamp: rare
    }
    if (node.onDisk == Kind::File && !node.rewritten && node.content.size() >= node.diskSize) {
      WriteWhole(path, node.content.substr(node.diskSize), O_APPEND);
    } else {
      WriteWhole(path, node.content, 0);
    }
    node.onDisk = Kind::File;
    node.diskSize = node.content.size();
    node.dirty = node.rewritten = false;
    if (node.stamped) {
      struct timespec times[2];
      times[0].tv_sec = 0;
      times[0].tv_nsec = UTIME_OMIT;
      times[1].tv_sec = static_cast<time_t>(node.lastWriteMs / 1000);
      times[1].tv_nsec = static_cast<long>(node.lastWriteMs % 1000) * 1000000;
      ::utimensat(AT_FDCWD, path.c_str(), times, 0);
      node.stamped = false;
    }
  }
}

// The file at a path, made empty where there is none and its folder exists
// (emptied too when `truncate`); nullptr where it cannot be.
Node* Create(const std::string& hostPath, bool truncate) {
  Node* node = Find(hostPath);
  if (node != nullptr && node->kind == Kind::Folder) return nullptr;
  if (node == nullptr || node->kind == Kind::Missing) {
    if (!FolderExists(ParentOf(hostPath))) return nullptr;
    if (node == nullptr) node = &TheStore().nodes[hostPath];
    node->kind = Kind::File;
    ++TheStore().names;
    node->content.clear();
    node->loaded = true;
    MarkChanged(node, 0);
    return node;
  }
  if (truncate && (!node->loaded || !node->content.empty())) {
    node->content.clear();
    node->loaded = true;
    MarkChanged(node, 0);
  }
  return node;
}

// Holds the store for one call; a write-through machine hands over after it.
// Calls nest (a write makes its file first): only the outermost hands over.
class Access {
 public:
  Access() : lock_(storeMutex) { ++depth_; }
  ~Access() {
    if (--depth_ == 0 && TheStore().writeThrough && InFolder()) {
      WriteBack();
      Forget();
    }
  }

 private:
  std::lock_guard<std::recursive_mutex> lock_;
  static int depth_;
};

int Access::depth_ = 0;

void HandOverAtExit() { HandOverMachine(); }

}  // namespace

void UseMemoryStore(const std::string& root) {
  Access access;
  Store& store = TheStore();
  store.folder.clear();
  store.memoryRoot = root;
  Forget();
  for (std::string path = root; path != "/"; path = ParentOf(path)) {
    store.nodes[path].kind = Kind::Folder;
  }
}

bool KeepMemoryStock() {
  Access access;
  Store& store = TheStore();
  if (InFolder()) return false;
  store.stock = store.nodes;
  store.stockRoot = store.memoryRoot;
  return true;
}

bool UseStockedMemoryStore(const std::string& root) {
  Access access;
  Store& store = TheStore();
  if (store.stockRoot.empty() || store.stockRoot != root) return false;
  store.folder.clear();
  store.memoryRoot = root;
  // Copied over the nodes of the machine before, which lends their memory.
  store.nodes = store.stock;
  ++store.generation;
  ++store.names;
  return true;
}

void UseFolderStore(const std::string& folder) {
  static const bool registered = std::atexit(HandOverAtExit) == 0;
  (void)registered;
  Access access;
  if (InFolder()) WriteBack();
  TheStore().folder = folder;
  Forget();
}

void HandOverMachine() {
  Access access;
  if (InFolder()) WriteBack();
}

void TakeOverMachine() {
  Access access;
  if (InFolder()) Forget();
}

bool MachineIsInFolder() {
  Access access;
  return InFolder();
}

uint64_t StoreGeneration() {
  Access access;
  return TheStore().generation;
}

uint64_t StoreNamesVersion() {
  Access access;
  return TheStore().names;
}

void WriteThroughMachine(bool on) {
  Access access;
  TheStore().writeThrough = on;
}

void MakeDirectories(const std::string& hostPath) {
  Access access;
  if (FolderExists(hostPath)) return;
  std::string partial;
  size_t at = hostPath[0] == '/' ? 1 : 0;
  while (at <= hostPath.size()) {
    size_t slash = hostPath.find('/', at);
    if (slash == std::string::npos) slash = hostPath.size();
    partial = hostPath.substr(0, slash);
    at = slash + 1;
    if (partial.empty() || partial.back() == '/') continue;
    Node& node = Make(partial);
    if (node.kind == Kind::File) return;
    if (node.kind == Kind::Missing) {
      ++TheStore().names;
      node.kind = Kind::Folder;
      node.listed = true;
    }
  }
}

bool IsHostFile(const std::string& hostPath) {
  Access access;
  return FindFile(hostPath) != nullptr;
}

bool IsHostDirectory(const std::string& hostPath) {
  Access access;
  return FolderExists(hostPath);
}

bool HostPathExists(const std::string& hostPath) {
  Access access;
  Node* node = Find(hostPath);
  return node != nullptr && node->kind != Kind::Missing;
}

bool ReadHostFile(const std::string& hostPath, std::string* content) {
  Access access;
  Node* node = FindFile(hostPath);
  if (node == nullptr) return false;
  Load(hostPath, node);
  *content = node->content;
  return true;
}

bool WriteHostFileAtomically(const std::string& hostPath, std::string content) {
  Access access;
  Node* node = Create(hostPath, true);
  if (node == nullptr) return false;
  node->content = std::move(content);
  MarkChanged(node, 0);
  return true;
}

void AppendHostLine(const std::string& hostPath, const std::string& line) {
  Access access;
  Node* node = Create(hostPath, false);
  if (node == nullptr) return;
  Load(hostPath, node);
  node->content += line;
  node->content += '\n';
  node->dirty = true;
}

std::vector<std::string> ReadHostLines(const std::string& hostPath) {
  std::string content;
  std::vector<std::string> lines;
  if (!ReadHostFile(hostPath, &content)) return lines;
  for (size_t at = 0; at < content.size();) {
    size_t end = content.find('\n', at);
    if (end == std::string::npos) end = content.size();
    lines.push_back(content.substr(at, end - at));
    at = end + 1;
  }
  return lines;
}

bool RemoveHostFile(const std::string& hostPath) {
  Access access;
  Node* node = FindFile(hostPath);
  if (node == nullptr) return false;
  Remove(node);
  return true;
}

bool RemoveHostFolder(const std::string& hostPath) {
  Access access;
  Node* node = Find(hostPath);
  if (node == nullptr || node->kind != Kind::Folder) return false;
  if (InFolder()) List(hostPath, node);
  bool empty = true;
  ForEachEntry(hostPath, [&](const std::string&, Node&) { empty = false; });
  if (!empty) return false;
  Remove(node);
  return true;
}

void RemoveHostTree(const std::string& hostPath) {
  Access access;
  if (InFolder()) LoadTree(hostPath);
  if (RemoveHostFile(hostPath)) return;
  auto& nodes = TheStore().nodes;
  const std::string prefix = hostPath + "/";
  for (auto at = nodes.lower_bound(prefix);
       at != nodes.end() && at->first.compare(0, prefix.size(), prefix) == 0; ++at) {
    Remove(&at->second);
  }
  Node* node = Find(hostPath);
  if (node != nullptr) Remove(node);
}

void CopyHostTree(const std::string& from, const std::string& to) {
  Access access;
  if (InFolder()) LoadTree(from);
  if (!FolderExists(from)) return;
  MakeDirectories(to);
  std::vector<std::pair<std::string, Node>> copies;
  auto& nodes = TheStore().nodes;
  const std::string prefix = from + "/";
  for (auto at = nodes.lower_bound(prefix);
       at != nodes.end() && at->first.compare(0, prefix.size(), prefix) == 0; ++at) {
    if (at->second.kind != Kind::Missing) {
      copies.emplace_back(to + "/" + at->first.substr(prefix.size()), at->second);
    }
  }
  for (const auto& [path, original] : copies) {
    if (original.kind == Kind::Folder) {
      MakeDirectories(path);
    } else {
      WriteHostFileAtomically(path, original.content);
    }
  }
}

std::vector<std::string> ListHostFolder(const std::string& hostPath) {
  Access access;
  std::vector<std::string> names;
  Node* node = Find(hostPath);
  if (node == nullptr || node->kind != Kind::Folder) return names;
  if (InFolder()) List(hostPath, node);
  ForEachEntry(hostPath, [&](const std::string& name, Node&) { names.push_back(name); });
  return names;
}

bool CreateHostFile(const std::string& hostPath, bool truncate) {
  Access access;
  return Create(hostPath, truncate) != nullptr;
}

bool HostFileSize(const std::string& hostPath, uint64_t* size) {
  Access access;
  Node* node = FindFile(hostPath);
  if (node == nullptr) return false;
  *size = node->loaded ? node->content.size() : node->diskSize;
  return true;
}

size_t ReadHostFileAt(const std::string& hostPath, uint64_t offset, char* data, size_t size) {
  Access access;
  Node* node = FindFile(hostPath);
  if (node == nullptr) return 0;
  Load(hostPath, node);
  if (offset >= node->content.size()) return 0;
  size_t got = std::min<uint64_t>(size, node->content.size() - offset);
  std::memcpy(data, node->content.data() + offset, got);
  return got;
}

bool WriteHostFileAt(const std::string& hostPath, uint64_t offset, const char* data,
                     size_t size) {
  Access access;
  Node* node = FindFile(hostPath);
  if (node == nullptr) return false;
  Load(hostPath, node);
  if (node->content.size() < offset + size) node->content.resize(offset + size, '\0');
  node->content.replace(offset, size, data, size);
  MarkChanged(node, offset);
  return true;
}

bool TruncateHostFile(const std::string& hostPath, uint64_t size) {
  Access access;
  Node* node = FindFile(hostPath);
  if (node == nullptr) return false;
  Load(hostPath, node);
  node->content.resize(size, '\0');
  MarkChanged(node, size);
  return true;
}

bool HostFileLastWrite(const std::string& hostPath, uint64_t* ms) {
  Access access;
  Node* node = FindFile(hostPath);
  if (node == nullptr) return false;
  *ms = node->lastWriteMs;
  return true;
}

void StampHostFile(const std::string& hostPath, uint64_t ms) {
  Access access;
  Node* node = FindFile(hostPath);
  if (node == nullptr) return;
  node->lastWriteMs = ms;
  node->stamped = InFolder();
}

}  // namespace sim
