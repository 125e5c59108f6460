// A command line as main receives it: the program path, then the arguments.
#pragma once

#include <string>
#include <vector>

class Arguments {
 public:
  explicit Arguments(std::vector<std::wstring> arguments) : storage_(std::move(arguments)) {
    storage_.insert(storage_.begin(), L"C:\\Vireo\\Vireo.exe");
    for (std::wstring& argument : storage_) pointers_.push_back(&argument[0]);
    pointers_.push_back(nullptr);
  }
  Arguments(const Arguments&) = delete;
  Arguments& operator=(const Arguments&) = delete;

  int count() const { return static_cast<int>(storage_.size()); }
  wchar_t** vector() { return pointers_.data(); }

 private:
  std::vector<std::wstring> storage_;
  std::vector<wchar_t*> pointers_;
};
