// The store keeps its paths in byte order so that a folder and everything
// below it are one range: its own compare must order them exactly as
// std::string does, wherever the first difference lies.
#include <gtest/gtest.h>

#include <string>

#include "sim/machine/path_order.h"

namespace {

TEST(PathOrderTest, OrdersAsStdStringDoes) {
  const struct {
    const char* description;
    std::string a;
    std::string b;
  } kCases[] = {
      {"equal", "/memory/vireo-sim/drive/c", "/memory/vireo-sim/drive/c"},
      {"first byte", "a/registry", "b/registry"},
      {"last byte of the first word", "/memoryA", "/memoryB"},
      {"first byte of the second word", "/memory/A", "/memory/B"},
      {"an earlier byte outweighs a later one", "/memory/vireo-sim/drive/c/z",
       "/memory/vireo-sim/drive/d/a"},
      {"a prefix comes first", "/memory/vireo-sim/registry",
       "/memory/vireo-sim/registry/hklm"},
      {"a folder's entries before its next sibling", "/memory/a/b/zz", "/memory/a/b0"},
      {"bytes above 0x7F after ASCII", "/memory/vireo-sim/caf\xC3\xA9", "/memory/vireo-sim/cafz"},
      {"empty", "", "/"},
  };
  const sim::PathLess less;
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.description);
    EXPECT_EQ(less(c.a, c.b), c.a < c.b);
    EXPECT_EQ(less(c.b, c.a), c.b < c.a);
  }
}

}  // namespace
