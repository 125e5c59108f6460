// A GUI-subsystem program without a window: nothing to see at boot.
#include <windows.h>

#include "bootcount/boot_counter.h"
#include "os/dll_search.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  os::RestrictDllSearchToSystem();
  CountBoot();
  return 0;
}
