#include "core/ctrl_handler.h"

#include "core/log.h"

int ConsoleCtrlHandler(uint32_t) {
  LogRed("Press Ctrl + C, exiting...\n");
  return 0;
}
