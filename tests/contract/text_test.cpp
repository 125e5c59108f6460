// Conversions between the wide strings of paths and registry values and the
// narrow (ANSI code page) strings of the log and the console.
#include <string>

#include "os/text.h"
#include "contract/seam_test.h"

namespace contract {
namespace {

template <typename String>
String PrintableAscii() {
  String text;
  for (char c = ' '; c <= '~'; ++c) text += static_cast<typename String::value_type>(c);
  return text;
}

TEST(TextContract, AsciiConvertsCharacterForCharacterBothWays) {
  const struct {
    const char* description;
    std::string narrow;
    std::wstring wide;
  } kCases[] = {
      {"empty", "", L""},
      {"log path", "C:\\Tools\\Vireo_20140630_093005.log", L"C:\\Tools\\Vireo_20140630_093005.log"},
      {"line ends and tab", "2014-06-30 09:30:05\tEntering\r\n", L"2014-06-30 09:30:05\tEntering\r\n"},
      {"every printable character", PrintableAscii<std::string>(),
       PrintableAscii<std::wstring>()},
  };
  for (const auto& test : kCases) {
    SCOPED_TRACE(test.description);
    EXPECT_EQ(test.narrow, os::WideToAnsi(test.wide));
    EXPECT_EQ(test.wide, os::AnsiToWide(test.narrow));
    EXPECT_EQ(test.narrow, os::WideToAnsi(os::AnsiToWide(test.narrow)));
  }
}

}  // namespace
}  // namespace contract
