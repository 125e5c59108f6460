// Building device tables and device list files for the device list tests.
#pragma once

#include <string>
#include <vector>

#include "sim/machine/device_table.h"

namespace devicetest {

constexpr wchar_t kReferenceList[] = L"C:\\Vireo\\OriList.txt";
constexpr wchar_t kCheckList[] = L"C:\\Vireo\\ChkList.txt";

sim::SimDevice Device(const wchar_t* className, const wchar_t* description,
                      std::vector<std::wstring> hardwareIds, uint32_t problem = 0);

// The three header lines of a list taken at that time, then the records.
std::string ListText(const std::string& records, const char* generated = "2026-03-14 09:05:07");

// Stores the text as the program stores it: in text mode.
void PlaceList(const wchar_t* path, const std::string& text);

}  // namespace devicetest
