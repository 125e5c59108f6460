#include "os/last_error.h"

#include "os/win32/windows_api.h"

namespace os {

uint32_t LastError() { return GetLastError(); }

}  // namespace os
