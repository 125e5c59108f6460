#include "support/golden.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace golden {

std::string Read(const std::string& pathUnderTests) {
  const std::string path = std::string(VIREO_SOURCE_DIR) + "/tests/" + pathUnderTests;
  std::ifstream file(path, std::ios::binary);
  if (!file) throw std::runtime_error("missing golden file " + path);
  std::ostringstream content;
  content << file.rdbuf();
  return content.str();
}

}  // namespace golden
