#include "core/paths.h"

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
