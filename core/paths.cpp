#include "core/paths.h"

#include <cstring>
#include <cwchar>

#include "os/process.h"
#include "os/text.h"

namespace {

// The module path as a 260-character buffer holds it.
template <typename String>
String DirectoryOf(String path) {
  if (path.size() > 259) path.resize(259);
  size_t slash = path.find_last_of(static_cast<typename String::value_type>('\\'));
  if (slash != String::npos) path.resize(slash + 1);
  return path;
}

}  // namespace

std::wstring ProgramDirectory() { return DirectoryOf(os::ModuleFileName()); }

std::string ProgramDirectoryAnsi() { return DirectoryOf(os::WideToAnsi(os::ModuleFileName())); }

void ProgramDirectory(wchar_t* destination, size_t size) {
  if (size == 0) return;
  std::wstring directory = ProgramDirectory();
  size_t count = directory.size() < size - 1 ? directory.size() : size - 1;
  std::wmemcpy(destination, directory.data(), count);
  destination[count] = L'\0';
}

void ProgramDirectoryAnsi(char* destination, size_t size) {
  if (size == 0) return;
  std::string directory = ProgramDirectoryAnsi();
  size_t count = directory.size() < size - 1 ? directory.size() : size - 1;
  std::memcpy(destination, directory.data(), count);
  destination[count] = '\0';
}
