#include "os/clock.h"

#include "os/win32/windows_api.h"

namespace os {

LocalTime GetLocalTime() {
  SYSTEMTIME now{};
  ::GetLocalTime(&now);
  return LocalTime{now.wYear, now.wMonth,  now.wDay,         now.wHour,
                   now.wMinute, now.wSecond, now.wMilliseconds};
}

uint32_t TickCount() { return GetTickCount(); }

// Windows XP has no GetTickCount64; there the 32-bit count is all there is.
uint64_t TickCount64() {
  using TickCount64Function = ULONGLONG(WINAPI*)();
  static const TickCount64Function tickCount64 =
      win32::LookUpFunction<TickCount64Function>(L"kernel32", "GetTickCount64");
  return tickCount64 != nullptr ? tickCount64() : GetTickCount();
}

void SleepMs(uint32_t milliseconds) { Sleep(milliseconds); }

uint64_t SystemTimeAsFileTime() {
  FILETIME now{};
  GetSystemTimeAsFileTime(&now);
  return static_cast<uint64_t>(now.dwHighDateTime) << 32 | now.dwLowDateTime;
}

}  // namespace os
