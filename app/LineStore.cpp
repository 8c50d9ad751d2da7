#include "LineStore.h"

#include <algorithm>

namespace velmora {

void TLineStore::Append(std::string_view line) {
  // A line that would fill the block goes into a new one, so that every
  // offset stays below kBlockBytes; a longer line has a block of its own.
  if (Blocks.empty() ||
      (!Blocks.back().empty() && Blocks.back().size() + line.size() >= kBlockBytes)) {
    Blocks.emplace_back().reserve(std::max(kBlockBytes, line.size()));
  }
  std::string& block = Blocks.back();
  Starts.push_back((Blocks.size() - 1) * kBlockBytes + block.size());
  block.append(line);
}

void TLineStore::Clear() {
  Blocks = {};
  Starts = {};
}

void TLineStore::Truncate(std::size_t count) {
  if (count >= Starts.size()) return;
  if (count == 0) return Clear();
  // The text of the lines dropped goes too: the last line kept ends where
  // its block ends, or where the next one starts in it.
  const std::uint64_t cut = Starts[count];
  const std::size_t lastKept = Starts[count - 1] / kBlockBytes;
  if (cut / kBlockBytes == lastKept) Blocks[lastKept].resize(cut % kBlockBytes);
  Blocks.resize(lastKept + 1);
  Starts.resize(count);
}

std::string_view TLineStore::Line(std::size_t index) const {
  const std::uint64_t start = Starts[index];
  const std::string& block = Blocks[start / kBlockBytes];
  const std::size_t from = start % kBlockBytes;
  const bool nextHere = index + 1 < Starts.size() && Starts[index + 1] / kBlockBytes == start / kBlockBytes;
  const std::size_t to = nextHere ? Starts[index + 1] % kBlockBytes : block.size();
  return std::string_view(block).substr(from, to - from);
}

}  // namespace velmora
