#include "devices/check_body.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

// The comparison's results rest on the body finding exactly what a plain
// search of a plainly cut string finds; the shortcuts must not change that.
TEST(CheckBody, FindsWhatAPlainStringFinds) {
  uint32_t seed = 20260314;
  auto next = [&seed](uint32_t limit) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % limit;
  };
  const std::string kAlphabet = "abcS\nt: ";
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE(round);
    std::string plain;
    size_t length = next(400);
    for (size_t i = 0; i < length; ++i) plain += kAlphabet[next(kAlphabet.size())];
    CheckBody body(plain);
    for (int step = 0; step < 60; ++step) {
      std::string name;
      size_t nameLength = next(7);
      for (size_t i = 0; i < nameLength; ++i) name += kAlphabet[next(kAlphabet.size())];
      size_t expected = plain.find(name);
      ASSERT_EQ(body.FindName(name), expected) << "name '" << name << "' in '" << plain << "'";
      size_t from = expected != std::string::npos ? expected : next(plain.size() + 1);
      size_t to = from + next(12);
      if (to > plain.size()) to = plain.size();
      if (from < to) plain.erase(from, to - from);
      body.Erase(from, to);
      ASSERT_EQ(body.View(), plain);
      size_t anyFrom = next(plain.size() + 1);
      ASSERT_EQ(body.Find("S", anyFrom), plain.find("S", anyFrom));
      ASSERT_EQ(body.Find("State", anyFrom), plain.find("State", anyFrom));
    }
  }
}

}  // namespace
