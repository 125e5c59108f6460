// The command line: one argument per line of the input, each byte one
// character, after the program's own name.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "core/test_config.h"
#include "sim/machine/process_exit.h"
#include "fuzz/support/fuzz_machine.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzmachine::Prepare();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::wstring> texts{L"C:\\Vireo\\Vireo.exe", L""};
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == '\n') {
      texts.emplace_back();
    } else {
      texts.back() += static_cast<wchar_t>(data[i]);
    }
  }
  std::vector<wchar_t*> arguments;
  for (std::wstring& text : texts) {
    StringToInt32(text.c_str());
    arguments.push_back(&text[0]);
  }
  arguments.push_back(nullptr);

  // /LIST and /CHK write and read device lists on the machine.
  fuzzmachine::StartFreshMachine();
  TestConfig config;
  try {
    ParseCommandLine(static_cast<int>(texts.size()), arguments.data(), &config);
  } catch (const sim::ProcessExit&) {
    // /LIST and /CHK end the process: an orderly end.
  }
  return 0;
}
