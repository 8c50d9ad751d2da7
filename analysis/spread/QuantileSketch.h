#pragma once
// The percentage points of more values than are worth keeping, from a
// bounded sketch of them. Values come in at level 0, each of weight 1; when
// a level holds Capacity values they are sorted and every other one goes up
// a level with twice the weight, the odd or the even ones in turn, so no
// value is favoured. A level of weight w compacted once moves the count of
// values below any point by at most w, and level h is compacted at most
// N / (Capacity 2^h) times, so every level costs at most N / Capacity ranks:
// a point is within log2(N / Capacity) N / Capacity ranks of the true one
// (0.13 % of N at 10^7 values, of 8192 a level). The sketch is made in the
// order the values come, so the same values in the same order give the same
// points, bit for bit.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace velmora {

class TQuantileSketch {
 public:
  static constexpr size_t kCapacity = 8192;

  void Add(double value);
  uint64_t Count() const { return Added; }
  // The value of 0-based rank rank (a fraction interpolated between the
  // two around it) among those added; none added: 0.
  double AtRank(long double rank) const;
  // How far in ranks AtRank may be from the true value's rank.
  uint64_t RankErrorBound() const;

 private:
  void Compact(size_t level);

  std::vector<std::vector<double>> Levels;
  std::vector<bool> KeepOdd;  // by level, the half the next compaction keeps
  uint64_t Added = 0;
};

}  // namespace velmora
