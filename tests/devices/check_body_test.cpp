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
      ASSERT_EQ(body.Substr(0), plain);
      size_t anyFrom = next(plain.size() + 1);
      ASSERT_EQ(body.Find("S", anyFrom), plain.find("S", anyFrom));
      ASSERT_EQ(body.Find("State", anyFrom), plain.find("State", anyFrom));
    }
  }
}

// Device names as lists hold them, some inside others, some found only once
// a cut has joined the text around it ("Name: State" and "OK\nState" after
// "DevName: " meets "State: OK").
const char* const kNames[] = {"USB Root Hub", "Root Hub",    "USB Root Hub (USB 3.0)",
                              "Hub",          "Camera",      "Camera Sensor OV2722",
                              "Cam",          "Name: State", "e: State: OK",
                              "OK\nState",    "Class: USB",  "Simulated device 1",
                              "Simulated device 12", "Simulated device 123", "HWID",
                              "a",            ""};

// Follows the comparison's steps (find a name, its line's end and the next
// state, read the state, cut from the name to the state or to the end) on a
// plain string and on the body, which must agree at every step.
TEST(CheckBody, FollowsAPlainStringThroughAComparison) {
  uint32_t seed = 7031;
  auto next = [&seed](uint32_t limit) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % limit;
  };
  const size_t kNameCount = sizeof kNames / sizeof kNames[0];
  for (int round = 0; round < 60; ++round) {
    SCOPED_TRACE(round);
    std::string plain;
    size_t records = 1 + next(300);
    for (size_t i = 0; i < records; ++i) {
      plain += std::string("Class: USB\nDevName: ") + kNames[next(kNameCount)] + "\n";
      if (next(8) != 0) plain += "HWID: USB\\VID_" + std::to_string(next(40)) + "\n";
      if (next(8) != 0) plain += next(3) == 0 ? "State: ERROR\n" : "State: OK\n";
    }
    CheckBody body(plain);
    for (size_t lookup = 0; lookup < records + 20; ++lookup) {
      std::string name = kNames[next(kNameCount)];
      size_t found = plain.find(name);
      ASSERT_EQ(body.FindName(name), found) << "name '" << name << "' in '" << plain << "'";
      if (found == std::string::npos) continue;
      size_t lineEnd = plain.find('\n', found);
      ASSERT_EQ(body.Find("\n", found), lineEnd);
      size_t stateStart = lineEnd == std::string::npos ? lineEnd : plain.find("State", lineEnd);
      if (lineEnd != std::string::npos) {
        ASSERT_EQ(body.Find("State", lineEnd), stateStart);
      }
      if (stateStart == std::string::npos) {
        plain.erase(found);
        body.Erase(found, body.size());
      } else {
        std::string state = stateStart + 7 < plain.size() ? plain.substr(stateStart + 7, 2) : "";
        ASSERT_EQ(body.Substr(stateStart + 7, 2), state);
        plain.erase(found, stateStart - found);
        body.Erase(found, stateStart);
      }
      ASSERT_EQ(body.size(), plain.size());
      ASSERT_EQ(body.Substr(0), plain);
    }
  }
}

}  // namespace
