#include "sim/machine/process_exit.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "sim/machine/directory.h"
#include "sim/machine/host_files.h"

namespace sim {
namespace {

bool trapExit = false;
uint32_t lastExitCode = 0;

std::string ExitCodePath() { return Directory() + "/last_exit_code"; }

}  // namespace

void TrapProcessExit(bool trap) { trapExit = trap; }

void EndProcess(uint32_t code) {
  fflush(stdout);
  lastExitCode = code;
  WriteHostFileAtomically(ExitCodePath(), std::to_string(code));
  if (trapExit) throw ProcessExit{code};
  std::exit(static_cast<int>(code & 0xFF));
}

uint32_t LastExitCode() {
  std::string text;
  if (ReadHostFile(ExitCodePath(), &text)) {
    return static_cast<uint32_t>(std::strtoul(text.c_str(), nullptr, 10));
  }
  return lastExitCode;
}

}  // namespace sim
