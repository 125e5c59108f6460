// The log file as the program writes it: a text-mode stream (every "\n"
// stored as CR LF), opened shared, each write handed to the system at once
// (readable by an operator straight away); Sync makes what was written
// survive a hard reset.
#pragma once

#include <string>

#include "os/files.h"

class LogFileStream {
 public:
  // Truncates or appends; on failure the stream stays closed and is marked
  // failed.
  void Open(const std::wstring& path, bool append);
  void Close();
  bool IsOpen() const { return file_.IsOpen(); }
  bool Failed() const { return failed_; }
  // One write of the whole text; a failed write marks the stream failed.
  void Write(const std::string& text);
  // The lines written so far reach the device; false when they may not have.
  bool Sync();

 private:
  os::File file_;
  bool failed_ = false;
};

// "\n" becomes CR LF, as a text-mode C stream stores it on Windows.
std::string ToTextMode(const std::string& text);
