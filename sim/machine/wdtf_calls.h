// WDTF's COM objects on the simulated machine record every call made to
// them in wdtf_calls.txt, and fail the calls the "wdtf_fail" setting names.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sim {

// Every call, oldest first, for example "CoCreateInstance", "call 32 60000",
// "Release System".
std::vector<std::string> WdtfCalls();
void RecordWdtfCall(const std::string& call);

// Setting "wdtf_fail": "<call> <hresult>" makes that call fail, for example
// "get_ThisSystem 0x80004005".
constexpr const char* kWdtfFailSetting = "wdtf_fail";
// The HRESULT the setting asks this call to fail with, or 0.
int32_t InjectedWdtfFailure(const std::string& call);

}  // namespace sim
