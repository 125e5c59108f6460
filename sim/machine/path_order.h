// The order of the store's paths: plain byte order, as std::string's, so that
// a folder and everything below it are one range of an ordered map.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

namespace sim {

// Compared eight bytes at a time in code of its own rather than by memcmp:
// the paths share long prefixes, and under the fuzzing sanitizers every
// memcmp call is intercepted and handed to the fuzzer's compare hook, which
// made the store's lookups the costliest part of a fuzz input.
struct PathLess {
  using is_transparent = void;

  bool operator()(std::string_view a, std::string_view b) const {
    const size_t common = a.size() < b.size() ? a.size() : b.size();
    size_t at = 0;
    for (; at + 8 <= common; at += 8) {
      uint64_t x, y;
      std::memcpy(&x, a.data() + at, 8);  // a load, not a call
      std::memcpy(&y, b.data() + at, 8);
      if (x != y) {
        // The first differing byte decides: on this little-endian host it
        // is the lowest one, which swapping makes the highest.
        return __builtin_bswap64(x) < __builtin_bswap64(y);
      }
    }
    for (; at < common; ++at) {
      if (a[at] != b[at]) {
        return static_cast<unsigned char>(a[at]) < static_cast<unsigned char>(b[at]);
      }
    }
    return a.size() < b.size();
  }
};

}  // namespace sim
