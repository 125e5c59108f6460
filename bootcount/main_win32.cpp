// A GUI-subsystem program without a window: nothing to see at boot.
#include <windows.h>

#include "bootcount/boot_counter.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  CountBoot();
  return 0;
}
