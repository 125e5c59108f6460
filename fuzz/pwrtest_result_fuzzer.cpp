// pwrtestlog.xml beside the program, as pwrtest leaves it after a standby.
#include <cstddef>
#include <cstdint>

#include "sleep/pwrtest_result.h"
#include "fuzz/support/fuzz_machine.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzmachine::Prepare();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzmachine::StartFreshMachine();
  fuzzmachine::PlaceBytes(PwrtestResultPath().c_str(), data, size);
  int32_t successCount = 0;
  ReadPwrtestResult(&successCount);
  return 0;
}
