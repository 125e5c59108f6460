#include "os/environment.h"

#include "sim/machine/environment.h"

namespace os {

bool ExpandEnvironmentVariables(const std::wstring& text, std::wstring* expanded) {
  *expanded = sim::ExpandEnvironment(text);
  return true;
}

}  // namespace os
