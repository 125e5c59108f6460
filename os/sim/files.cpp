// Files of the simulated machine: Windows paths mapped into the machine
// directory, bytes stored as written.
#include "os/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "sim/machine/windows_paths.h"

namespace os {

class FileImpl {
 public:
  explicit FileImpl(int fd) : fd_(fd) {}
  ~FileImpl() { Close(); }
  void Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  int fd() const { return fd_; }

 private:
  int fd_;
};

File::File() = default;
File::File(FileImpl* impl) : impl_(impl) {}
File::File(File&&) noexcept = default;
File& File::operator=(File&&) noexcept = default;
File::~File() = default;

bool File::IsOpen() const { return impl_ != nullptr && impl_->fd() >= 0; }

void File::Close() { impl_.reset(); }

bool File::Write(const char* data, size_t size) {
  if (!IsOpen()) return false;
  while (size > 0) {
    ssize_t written = ::write(impl_->fd(), data, size);
    if (written <= 0) return false;
    data += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

size_t File::Read(char* data, size_t size) {
  if (!IsOpen()) return 0;
  ssize_t got = ::read(impl_->fd(), data, size);
  return got > 0 ? static_cast<size_t>(got) : 0;
}

File OpenFile(const std::wstring& path, OpenMode mode) {
  std::string host = sim::HostPath(path);
  int flags = O_RDONLY;
  if (mode == OpenMode::WriteTruncate) flags = O_WRONLY | O_CREAT | O_TRUNC;
  if (mode == OpenMode::Append) flags = O_WRONLY | O_CREAT | O_APPEND;
  struct stat info;
  if (stat(host.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return File();
  int fd = ::open(host.c_str(), flags | O_CLOEXEC, 0644);
  if (fd < 0) return File();
  return File(new FileImpl(fd));
}

bool FileExists(const std::wstring& path) {
  struct stat info;
  return stat(sim::HostPath(path).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool DeleteFile(const std::wstring& path) {
  return FileExists(path) && ::unlink(sim::HostPath(path).c_str()) == 0;
}

bool CopyFile(const std::wstring& from, const std::wstring& to) {
  File source = OpenFile(from, OpenMode::Read);
  if (!source.IsOpen()) return false;
  File target = OpenFile(to, OpenMode::WriteTruncate);
  if (!target.IsOpen()) return false;
  char buffer[65536];
  size_t got;
  while ((got = source.Read(buffer, sizeof buffer)) > 0) {
    if (!target.Write(buffer, got)) return false;
  }
  return true;
}

}  // namespace os
