#include "WholeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

namespace velmora {
namespace {

namespace fs = std::filesystem;

class TFd {
 public:
  explicit TFd(int fd) : fd_(fd) {}
  ~TFd() {
    if (fd_ >= 0) ::close(fd_);
  }
  TFd(const TFd&) = delete;
  TFd& operator=(const TFd&) = delete;
  int get() const { return fd_; }
  // Closes now, so the caller sees a failed close, which can be a failed
  // write of the last data.
  bool Close() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// Through a symbolic link to the file it names, so saving keeps the link.
std::string ResolvedTarget(const std::string& path) {
  std::error_code ec;
  if (!fs::is_symlink(path, ec)) return path;
  const fs::path resolved = fs::canonical(path, ec);
  return ec ? path : resolved.string();
}

// A new file with a name of its own in folder, made with the permissions a
// new file gets there.
int CreateTempBeside(const std::string& target, std::string& tempPath) {
  fs::path folder = fs::path(target).parent_path();
  if (folder.empty()) folder = ".";
  for (int attempt = 0; attempt < 100; ++attempt) {
    tempPath = (folder / (".velmora-" + std::to_string(::getpid()) + "-" +
                          std::to_string(attempt) + ".tmp"))
                   .string();
    const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

void SyncFolderOf(const std::string& target) {
  fs::path folder = fs::path(target).parent_path();
  if (folder.empty()) folder = ".";
  TFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.get() >= 0) ::fsync(fd.get());
}

bool WriteReplacing(const std::string& target, std::string_view content) {
  struct stat old {};
  const bool exists = ::stat(target.c_str(), &old) == 0;
  // A file the user may not write stays as it is, even though its folder
  // would let us rename over it.
  if (exists && ::access(target.c_str(), W_OK) != 0) return false;

  std::string tempPath;
  TFd fd(CreateTempBeside(target, tempPath));
  if (fd.get() < 0) return false;
  if (exists) ::fchmod(fd.get(), old.st_mode & 07777);
  const bool written = WriteAll(fd.get(), content) && ::fsync(fd.get()) == 0 && fd.Close() &&
                       ::rename(tempPath.c_str(), target.c_str()) == 0;
  if (!written) {
    ::unlink(tempPath.c_str());
    return false;
  }
  SyncFolderOf(target);
  return true;
}

}  // namespace

EFileWriteError::EFileWriteError(const std::string& path)
    : std::runtime_error("Unable to write to " + path) {}

TFileText ReadFileText(const std::string& path) {
  using TStatus = TFileText::TStatus;
  // Non-blocking, so a FIFO given as a file name cannot hang the program.
  TFd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (fd.get() < 0) return {errno == ENOENT ? TStatus::Missing : TStatus::Unreadable, {}};
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode) ||
      info.st_size > static_cast<off_t>(kMaxFileSize)) {
    return {TStatus::Unreadable, {}};
  }
  std::string text;
  text.reserve(static_cast<size_t>(info.st_size));
  char chunk[16384];
  for (;;) {
    const ssize_t n = ::read(fd.get(), chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return {TStatus::Unreadable, {}};
    if (n == 0) break;
    text.append(chunk, static_cast<size_t>(n));
    // It grew while we read it.
    if (text.size() > kMaxFileSize) return {TStatus::Unreadable, {}};
  }
  return {TStatus::Read, std::move(text)};
}

void SaveFileText(const std::string& path, std::string_view content) {
  if (!WriteReplacing(ResolvedTarget(path), content)) throw EFileWriteError(path);
}

}  // namespace velmora
