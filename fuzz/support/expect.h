// A property every input must keep: a broken one stops the fuzzer as a
// crash would, with the input saved.
#pragma once

#include <cstdio>
#include <cstdlib>

#define FUZZ_EXPECT(condition)                                                          \
  do {                                                                                  \
    if (!(condition)) {                                                                 \
      std::fprintf(stderr, "%s:%d: expected %s\n", __FILE__, __LINE__, #condition);     \
      std::abort();                                                                     \
    }                                                                                   \
  } while (0)
