#pragma once
// Whole-file access for the program's small text files: a bounded read that
// never blocks, and a save that replaces the file in one step, so a failed
// or interrupted save leaves the old file exactly as it was and nothing
// beside it.

#include <sys/types.h>

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace velmora {

class EFileWriteError : public std::runtime_error {
 public:
  // "Unable to write to <path>"; the error box adds the full stop. reason
  // says why, when it is known ("No space left on device").
  explicit EFileWriteError(const std::string& path, std::string reason = {});
  const std::string& Reason() const { return reason_; }
  // "Unable to write to <path>: <reason>", or what() alone when no reason
  // is known.
  std::string Explained() const;

 private:
  std::string reason_;
};

// A catapult file is well under a kilobyte; anything beyond this is not one
// of ours and is not read at all.
constexpr size_t kMaxFileSize = 1 << 20;

struct TFileText {
  enum class TStatus {
    Missing,     // no such file
    Read,        // Text holds the whole file
    NotAFile,    // a folder, a FIFO, a socket or a device: never read
    TooBig,      // a regular file beyond the reader's limit (kMaxFileSize)
    Unreadable,  // exists but cannot be opened or read (Error tells why)
  };
  TStatus Status = TStatus::Missing;
  std::string Text;
  int Error = 0;  // errno of a failed open or read
};

// The whole of a regular file of at most limit bytes; anything else is
// never read, so a FIFO, a socket or a device (/dev/zero) cannot hang the
// reader or fill its memory.
TFileText ReadFileText(const std::string& path, size_t limit = kMaxFileSize);
// Standard input read to its end, within limit: a pipe is what it is meant
// to be, so it is read as it comes.
TFileText ReadStandardInputText(size_t limit = kMaxFileSize);

// Why the file at path, read as file, could not be opened at all ("it is a
// directory, not a file", or the system's reason), for the message.
std::string WhyNotOpened(const std::string& path, const TFileText& file);

// The system calls a save is made of. Tests make any of them fail; the
// program uses them as they are.
class TSaveCalls {
 public:
  virtual ~TSaveCalls() = default;
  virtual int Open(const char* path, int flags, mode_t mode) const;
  virtual ssize_t Write(int fd, const void* data, size_t size) const;
  virtual int Fsync(int fd) const;
  // Gives the unnamed file open as fd the name to.
  virtual int LinkOpenFile(int fd, const char* to) const;
  virtual int Rename(const char* from, const char* to) const;
};

// Writes content to a new file beside path, flushes it to the disk and
// renames it over path; a symbolic link is followed, so the file it points
// to is replaced. The new file has no name until it is complete (where the
// file system allows it), and what an earlier save of path left behind when
// its process was killed is removed. A path that names something other than
// a regular file is not replaced. Throws EFileWriteError, with the reason of
// the step that failed, when any step fails, a file-size limit included.
void SaveFileText(const std::string& path, std::string_view content);
void SaveFileText(const std::string& path, std::string_view content, const TSaveCalls& calls);

}  // namespace velmora
