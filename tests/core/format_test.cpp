#include "core/format.h"

#include <gtest/gtest.h>

#include <cstdint>

TEST(FormatText, BehavesLikeThe32BitWindowsPrintf) {
  const int32_t minusOne = -1;
  const uint32_t topBit = 0x80000000u;
  const struct {
    const char* description;
    std::string got;
    std::string expected;
  } kCases[] = {
      {"zero-padded time", FormatText("%.2d:%.2d:%.2d.log", {9, 30, 5}), "09:30:05.log"},
      {"year with four digits", FormatText("%.4d-%.2d", {2014, 6}), "2014-06"},
      {"%ld is 32-bit", FormatText("Count: %ld\n", {2147483647}), "Count: 2147483647\n"},
      {"%u shows a negative field as unsigned 32-bit", FormatText("%u", {minusOne}),
       "4294967295"},
      {"%d shows an unsigned top bit as negative", FormatText("%d", {topBit}), "-2147483648"},
      {"%lx", FormatText("%lx", {topBit}), "80000000"},
      {"%S takes a wide string", FormatText("LogFileName: %S\n", {L"C:\\Vireo\\a.log"}),
       "LogFileName: C:\\Vireo\\a.log\n"},
      {"%s takes a narrow string", FormatText("%s test", {"S4"}), "S4 test"},
      {"%s ends at a NUL, as the C library's", FormatText("[%s]", {std::string("a\0b", 3)}),
       "[a]"},
      {"%s of a number prints nothing", FormatText("[%s]", {7}), "[]"},
      {"%-4s pads on the right", FormatText("[%-4s|%.1s]", {"ab", "xyz"}), "[ab  |x]"},
      {"%.2f", FormatText("%.2f%%", {12.345}), "12.35%"},
      {"percent sign", FormatText("100%%", {}), "100%"},
      {"missing argument prints nothing", FormatText("a%db", {}), "ab"},
      {"64-bit with ll", FormatText("%llu", {uint64_t{1} << 40}), "1099511627776"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.description);
    EXPECT_EQ(c.got, c.expected);
  }
}
