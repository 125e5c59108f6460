// The battery class driver's answers: BATTERY_INFORMATION (the input's
// first 36 bytes) and BATTERY_STATUS (the next 16), each in a buffer of
// exactly its size so that a read beyond the record is caught.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "sleep/battery_records.h"
#include "fuzz/support/expect.h"

namespace {

std::unique_ptr<uint8_t[]> Record(const uint8_t* data, size_t size, size_t from, size_t length) {
  std::unique_ptr<uint8_t[]> record(new uint8_t[length]());
  if (from < size) std::memcpy(record.get(), data + from, std::min(length, size - from));
  return record;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto information = Record(data, size, 0, kBatteryInformationSize);
  auto status = Record(data, size, kBatteryInformationSize, kBatteryStatusSize);
  BatteryInformation parsedInformation = ParseBatteryInformation(information.get());
  BatteryStatus parsedStatus = ParseBatteryStatus(status.get());

  const char* text = ChargeStateText(ChargeStateOf(parsedStatus.powerState));
  FUZZ_EXPECT(text != nullptr && std::strchr(text, '\n') != nullptr);

  // The tag the driver returned goes back in the next two requests.
  const uint32_t tag = parsedInformation.capabilities ^ parsedStatus.capacity;
  FUZZ_EXPECT(BuildBatteryInformationQuery(tag).size() == kBatteryQueryInformationSize);
  FUZZ_EXPECT(BuildBatteryWaitStatus(tag).size() == kBatteryWaitStatusSize);
  return 0;
}
