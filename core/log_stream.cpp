#include "core/log_stream.h"

std::string ToTextMode(const std::string& text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

void LogFileStream::Open(const std::wstring& path, bool append) {
  file_ = os::OpenFile(path, append ? os::OpenMode::Append : os::OpenMode::WriteTruncate);
  failed_ = !file_.IsOpen();
}

void LogFileStream::Close() {
  file_.Close();
}

void LogFileStream::Write(const std::string& text) {
  std::string stored = ToTextMode(text);
  if (!file_.Write(stored.data(), stored.size())) failed_ = true;
}

bool LogFileStream::Sync() { return file_.Flush(); }
