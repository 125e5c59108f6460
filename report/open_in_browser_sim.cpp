#include "report/open_in_browser.h"

#include <system_error>

namespace vireo::report {

std::filesystem::path ProgramFolder() {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::current_path() : self.parent_path();
}

bool OpenInBrowser(const std::filesystem::path&) { return true; }

}  // namespace vireo::report
