#include "core/test_config.h"

TestConfig ZeroTestConfig() {
  TestConfig config;
  config = TestConfig{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  return config;
}
