// Base of the seam's contract tests: every test starts on a clean machine
// (an empty temporary directory, no test registry key) and leaves none of
// its traces behind.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "os/files.h"
#include "contract/contract_env.h"

namespace contract {

class SeamTest : public ::testing::Test {
 protected:
  void SetUp() override { SetUpMachine(); }
  void TearDown() override { TearDownMachine(); }

  static std::wstring TempPath(const std::wstring& name) { return TempDirectory() + L"\\" + name; }
};

// Whole-file helpers built on the seam itself.
inline bool WriteWholeFile(const std::wstring& path, const std::string& content,
                           os::OpenMode mode = os::OpenMode::WriteTruncate) {
  os::File file = os::OpenFile(path, mode);
  return file.IsOpen() && file.Write(content.data(), content.size());
}

inline std::string ReadRest(os::File& file) {
  std::string content;
  char buffer[256];
  for (size_t got; (got = file.Read(buffer, sizeof(buffer))) > 0;) content.append(buffer, got);
  return content;
}

// The file's bytes, or "<cannot open>" so that a failed open shows in the
// comparison.
inline std::string ReadWholeFile(const std::wstring& path) {
  os::File file = os::OpenFile(path, os::OpenMode::Read);
  if (!file.IsOpen()) return "<cannot open>";
  return ReadRest(file);
}

}  // namespace contract
