// The results files stamp cycles with the tablet's local wall-clock time and
// no zone. The report keeps them as seconds on that same wall clock, so that
// what it shows reads exactly as the file wrote it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vireo::report {

// "2026-12-13T09:30:05" (a space for the 'T' is accepted).
std::optional<int64_t> ParseLocalTime(std::string_view text);
std::string FormatLocalTime(int64_t seconds);
// The same, onto the end of `out`: a page of many cycles formats a time per row.
void AppendLocalTime(std::string& out, int64_t seconds);

}  // namespace vireo::report
