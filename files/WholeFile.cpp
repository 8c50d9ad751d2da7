#include "WholeFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdint>
#include <cstring>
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

// The reason of the call that failed: errno, or EIO for a write that wrote
// nothing and said nothing.
int WriteAll(const TSaveCalls& calls, int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = calls.Write(fd, data.data(), data.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return EIO;
    data.remove_prefix(static_cast<size_t>(n));
  }
  return 0;
}

// Through a symbolic link to the file it names, so saving keeps the link.
std::string ResolvedTarget(const std::string& path) {
  std::error_code ec;
  if (!fs::is_symlink(path, ec)) return path;
  const fs::path resolved = fs::canonical(path, ec);
  return ec ? path : resolved.string();
}

fs::path FolderOf(const std::string& target) {
  fs::path folder = fs::path(target).parent_path();
  return folder.empty() ? fs::path(".") : folder;
}

// A save's temporary name says whose it is: the target's name (hashed, so a
// long name still fits) and the saving process.
std::string TargetTag(const std::string& target) {
  uint64_t hash = 14695981039346656037ull;  // FNV-1a
  for (const unsigned char c : fs::path(target).filename().string()) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  char hex[17];
  const auto end = std::to_chars(hex, hex + 16, hash, 16).ptr;
  return ".velmora-" + std::string(hex, end) + "-";
}

std::string TempName(const std::string& target) {
  static std::atomic<unsigned> counter{0};
  return (FolderOf(target) / (TargetTag(target) + std::to_string(::getpid()) + "-" +
                              std::to_string(counter++) + ".tmp"))
      .string();
}

// Our own pid counts as gone too: this process saves one file at a time, so
// a file of that name is a leftover of an earlier process that had it.
bool ProcessIsGone(std::string_view pid) {
  int value = 0;
  const auto [end, error] = std::from_chars(pid.data(), pid.data() + pid.size(), value);
  if (error != std::errc() || end != pid.data() + pid.size() || value <= 0) return false;
  return value == ::getpid() || (::kill(value, 0) != 0 && errno == ESRCH);
}

// A save killed before its rename leaves its temporary file; a later save of
// the same target removes it once its process is gone. The names of older
// versions (".velmora-<pid>-<n>.tmp") are taken too.
void RemoveLeftovers(const std::string& target) {
  const std::string tag = TargetTag(target);
  std::error_code ec;
  for (const fs::directory_entry& entry : fs::directory_iterator(FolderOf(target), ec)) {
    const std::string fileName = entry.path().filename().string();
    std::string_view name = fileName;
    if (!name.ends_with(".tmp")) continue;
    name.remove_suffix(4);
    if (name.starts_with(tag)) {
      name.remove_prefix(tag.size());
    } else if (name.starts_with(".velmora-")) {
      name.remove_prefix(9);
    } else {
      continue;
    }
    const size_t dash = name.find('-');
    if (dash == std::string_view::npos || name.find('-', dash + 1) != std::string_view::npos)
      continue;
    if (ProcessIsGone(name.substr(0, dash))) ::unlink(entry.path().c_str());
  }
}

// The new content's file, open for writing. Unnamed where the file system
// allows it, so a save killed half way leaves nothing; otherwise under
// tempPath.
int OpenNewFile(const TSaveCalls& calls, const std::string& target, std::string& tempPath) {
  const int unnamed =
      calls.Open(FolderOf(target).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  if (unnamed >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)) {
    tempPath.clear();
    return unnamed;
  }
  tempPath = TempName(target);
  return calls.Open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
}

void SyncFolderOf(const std::string& target) {
  TFd fd(::open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.get() >= 0) ::fsync(fd.get());
}

// Writes, syncs and names the new file; the errno of the step that failed,
// with nothing left named, or 0.
int WriteNewFile(const TSaveCalls& calls, const std::string& target, std::string_view content,
                 const struct stat* old, std::string& tempPath) {
  TFd fd(OpenNewFile(calls, target, tempPath));
  if (fd.get() < 0) return errno;
  if (old) ::fchmod(fd.get(), old->st_mode & 07777);
  const bool unnamed = tempPath.empty();
  if (unnamed) tempPath = TempName(target);
  int error = WriteAll(calls, fd.get(), content);
  if (error == 0 && calls.Fsync(fd.get()) != 0) error = errno;
  if (error == 0 && unnamed && calls.LinkOpenFile(fd.get(), tempPath.c_str()) != 0) error = errno;
  const bool named = !unnamed || error == 0;
  if (!fd.Close() && error == 0) error = errno;
  if (error != 0 && named) ::unlink(tempPath.c_str());
  return error;
}

// Why the save failed; empty when it did not.
std::string WriteReplacing(const std::string& target, std::string_view content,
                           const TSaveCalls& calls) {
  // A write past a file-size limit must fail like any other, not end the
  // program with SIGXFSZ.
  std::signal(SIGXFSZ, SIG_IGN);

  struct stat old {};
  const bool exists = ::stat(target.c_str(), &old) == 0;
  // A folder, a FIFO or a device is never replaced by a file of ours; a
  // file the user may not write stays as it is, even though its folder
  // would let us rename over it.
  if (exists && S_ISDIR(old.st_mode)) return std::strerror(EISDIR);
  if (exists && !S_ISREG(old.st_mode)) return "it is not a regular file";
  if (exists && ::access(target.c_str(), W_OK) != 0) return std::strerror(errno);

  RemoveLeftovers(target);
  std::string tempPath;
  if (const int error = WriteNewFile(calls, target, content, exists ? &old : nullptr, tempPath))
    return std::strerror(error);
  if (calls.Rename(tempPath.c_str(), target.c_str()) != 0) {
    const int error = errno;
    ::unlink(tempPath.c_str());
    return std::strerror(error);
  }
  SyncFolderOf(target);
  return {};
}

}  // namespace

int TSaveCalls::Open(const char* path, int flags, mode_t mode) const {
  return ::open(path, flags, mode);
}

ssize_t TSaveCalls::Write(int fd, const void* data, size_t size) const {
  return ::write(fd, data, size);
}

int TSaveCalls::Fsync(int fd) const { return ::fsync(fd); }

int TSaveCalls::LinkOpenFile(int fd, const char* to) const {
  // Through /proc, which needs no privilege; AT_EMPTY_PATH is the way left
  // where /proc is not mounted.
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, to, AT_SYMLINK_FOLLOW) == 0) return 0;
  return ::linkat(fd, "", AT_FDCWD, to, AT_EMPTY_PATH);
}

int TSaveCalls::Rename(const char* from, const char* to) const { return ::rename(from, to); }

EFileWriteError::EFileWriteError(const std::string& path, std::string reason)
    : std::runtime_error("Unable to write to " + path), reason_(std::move(reason)) {}

std::string WhyNotOpened(const std::string& path, const TFileText& file) {
  struct stat info {};
  if (file.Status == TFileText::TStatus::NotAFile && ::stat(path.c_str(), &info) == 0) {
    if (S_ISDIR(info.st_mode)) return "it is a directory, not a file";
    if (S_ISFIFO(info.st_mode)) return "it is a named pipe, not a file";
    if (S_ISSOCK(info.st_mode)) return "it is a socket, not a file";
    return "it is a device, not a file";
  }
  return std::strerror(file.Error);
}

std::string EFileWriteError::Explained() const {
  return reason_.empty() ? std::string(what()) : std::string(what()) + ": " + reason_;
}

namespace {

// What is left of fd read to its end, or as far as limit lets it.
TFileText ReadToEnd(int fd, size_t limit, size_t expected) {
  using TStatus = TFileText::TStatus;
  std::string text;
  text.reserve(expected);
  char chunk[65536];
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return {TStatus::Unreadable, {}, errno};
    if (n == 0) break;
    text.append(chunk, static_cast<size_t>(n));
    // A regular file that grew while we read it, or a stream without end.
    if (text.size() > limit) return {TStatus::TooBig, {}, 0};
  }
  return {TStatus::Read, std::move(text), 0};
}

}  // namespace

TFileText ReadFileText(const std::string& path, size_t limit) {
  using TStatus = TFileText::TStatus;
  // Non-blocking, so a FIFO given as a file name cannot hang the program.
  TFd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (fd.get() < 0) {
    const int error = errno;
    if (error == ENOENT) return {TStatus::Missing, {}, error};
    struct stat info {};
    // A FIFO without a writer, or a socket, cannot even be opened.
    if (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode))
      return {TStatus::NotAFile, {}, error};
    return {TStatus::Unreadable, {}, error};
  }
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) return {TStatus::Unreadable, {}, errno};
  if (!S_ISREG(info.st_mode)) return {TStatus::NotAFile, {}, 0};
  if (static_cast<uintmax_t>(info.st_size) > limit) return {TStatus::TooBig, {}, 0};
  return ReadToEnd(fd.get(), limit, static_cast<size_t>(info.st_size));
}

TFileText ReadStandardInputText(size_t limit) { return ReadToEnd(STDIN_FILENO, limit, 0); }

void SaveFileText(const std::string& path, std::string_view content) {
  SaveFileText(path, content, TSaveCalls());
}

void SaveFileText(const std::string& path, std::string_view content, const TSaveCalls& calls) {
  if (std::string why = WriteReplacing(ResolvedTarget(path), content, calls); !why.empty())
    throw EFileWriteError(path, std::move(why));
}

}  // namespace velmora
