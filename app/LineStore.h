#pragma once
// The lines of a listing that only grows at its end, kept as their UTF-8
// text and one number per line: a long throw lists hundreds of thousands of
// them, and nothing else of a line needs keeping.
//
// The text goes into blocks of 64 KiB that never move once filled, so a
// growing listing is never copied whole into a larger buffer (which for a
// moment would need three times the text).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

class TLineStore {
 public:
  void Append(std::string_view line);
  void Clear();
  // Keeps the first count lines.
  void Truncate(std::size_t count);

  std::size_t Count() const { return Starts.size(); }
  // Valid until the next Clear.
  std::string_view Line(std::size_t index) const;

 private:
  static constexpr std::size_t kBlockBytes = std::size_t{1} << 16;

  std::vector<std::string> Blocks;
  // Where each line starts: its block times kBlockBytes plus its offset
  // there. A line ends where the next one starts in the same block, else at
  // its block's end.
  std::vector<std::uint64_t> Starts;
};

}  // namespace velmora
