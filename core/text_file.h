// Text files as the C runtime's text mode sees them: "\n" is stored as
// CR LF, and a reader sees single line feeds and stops at a Ctrl+Z byte.
// Characters are the program's narrow (ANSI code page) ones.
#pragma once

#include <cstddef>
#include <string>

#include "os/files.h"

// The line buffer the lists and the filter file are read with: at most 511
// characters and the terminator per read.
constexpr size_t kTextLineBuffer = 512;

// Reads a file line by line with fgets' rules, a bounded chunk at a time,
// so that a file of any size can be walked.
class TextFileReader {
 public:
  explicit TextFileReader(const std::wstring& path);

  bool IsOpen() const { return file_.IsOpen(); }

  // Like fgets(line, bufferSize, file): at most bufferSize - 1 characters,
  // up to and including the first line feed. False when the file had no
  // character left (nothing read). The rest of a longer line comes with the
  // next read.
  bool ReadLine(std::string* line, size_t bufferSize = kTextLineBuffer);

 private:
  int NextByte();
  int PeekByte();
  int NextCharacter();

  os::File file_;
  char chunk_[4096];
  size_t position_ = 0;
  size_t size_ = 0;
  bool ended_ = false;
};

// Creates or truncates the file and writes the text in text mode. False
// when the file cannot be opened or the write fails.
bool WriteTextFile(const std::wstring& path, const std::string& text);
