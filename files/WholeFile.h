#pragma once
// Whole-file access for the program's small text files: a bounded read, and
// a save that replaces the file in one step, so a failed save leaves the old
// file exactly as it was.

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace velmora {

class EFileWriteError : public std::runtime_error {
 public:
  // "Unable to write to <path>"; the error box adds the full stop.
  explicit EFileWriteError(const std::string& path);
};

// A catapult file is well under a kilobyte; anything beyond this is not one
// of ours and is not read at all.
constexpr size_t kMaxFileSize = 1 << 20;

struct TFileText {
  enum class TStatus {
    Missing,     // no such file
    Read,        // Text holds the whole file
    Unreadable,  // exists but is no regular file, is too big, or fails to read
  };
  TStatus Status = TStatus::Missing;
  std::string Text;
};

TFileText ReadFileText(const std::string& path);

// Writes content to a new file beside path, flushes it to the disk and
// renames it over path; a symbolic link is followed, so the file it points
// to is replaced. Throws EFileWriteError when any step fails.
void SaveFileText(const std::string& path, std::string_view content);

}  // namespace velmora
