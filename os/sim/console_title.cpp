// The title is kept in memory, as a window's title is: only the process that
// set it sees it.
#include "os/console_title.h"

#include "sim/machine/console_title.h"

namespace os {

bool SetConsoleTitle(const std::wstring& title) {
  sim::SetConsoleTitle(title);
  return true;
}

}  // namespace os
