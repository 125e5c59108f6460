#include "os/console_title.h"

#include "os/win32/windows_api.h"

namespace os {

bool SetConsoleTitle(const std::wstring& title) { return SetConsoleTitleW(title.c_str()) != 0; }

}  // namespace os
